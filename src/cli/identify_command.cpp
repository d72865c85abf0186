// identify: each port's own name written on its own display's glass, so that
// a person who sees several identical displays knows which is which. It is a
// clear and two texts, the frames of `clear` and `text --at`, and nothing is
// put back afterwards.
#include <CLI/CLI.hpp>
#include <atomic>
#include <exception>
#include <ostream>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/json_events.h"
#include "cli/multi_port_run.h"
#include "cli/speed_detect.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_size.h"
#include "common/text.h"
#include "display/display_commands.h"
#include "display/screen_actions.h"
#include "serial/port_description.h"

namespace lumora {
namespace {

// The names are ASCII, and CP437 is the display's code page at power-on; an
// adapter's other characters show as "?".
constexpr int kIdentifyCodePage = 437;

constexpr const char* kKeepsShowingOne =
    "The display keeps showing its port until it is cleared or restarted.";
constexpr const char* kKeepsShowingAll =
    "The displays keep showing their ports until they are cleared or restarted.";

OpResult ShowLine(CliContext& ctx, int row, const std::string& line) {
  return SendTestText(ctx.serial, Utf8ToText(line), kIdentifyCodePage, TextPosition{row, 1});
}

int IdentifyPort(CliContext& ctx) {
  if (ctx.autoBaud && !ChooseSpeedByAsking(ctx)) return kExitFailure;
  const std::string& port = ctx.serial.SelectedPort;
  const PortGlassLines lines = GlassLinesOfPort(port, DescribePort(port));
  OpResult sent = ClearDisplay(ctx.serial);
  if (sent) sent = ShowLine(ctx, 1, lines.line1);
  // An empty text would go out as a 00h byte: a line 2 that names nothing is
  // left clear.
  if (sent && !lines.line2.empty()) sent = ShowLine(ctx, 2, lines.line2);
  if (!sent) return ReportFailure(ctx, sent);
  std::string text = (ctx.linesNamePort ? "" : port + ": ") + "shows \"" + lines.line1 + "\"";
  if (!lines.line2.empty()) text += " / \"" + lines.line2 + "\"";
  ShowResult(ctx, "identify", {{"line1", lines.line1}, {"line2", lines.line2}}, text);
  return kExitOk;
}

// A run on a port's own thread reports what went wrong there and ends.
int IdentifyPortGuarded(CliContext& ctx) {
  try {
    return IdentifyPort(ctx);
  } catch (const std::exception& e) {
    return ReportFailure(ctx, e.what());
  }
}

int RunIdentify(CliContext& ctx) {
  if (ctx.ports.size() <= 1) {
    const int code = IdentifyPort(ctx);
    if (code == kExitOk) ctx.messages->Note(kKeepsShowingOne);
    return code;
  }
  // The displays that did show their ports keep them, whichever others failed.
  std::atomic<int> shown{0};
  const int code =
      RunOnEachPort(ctx, ctx.progressInPlace, TerminalColumns(), [&shown](CliContext& c) {
        const int one = IdentifyPortGuarded(c);
        if (one == kExitOk) ++shown;
        return one;
      });
  if (shown > 0) ctx.messages->Note(shown == 1 ? kKeepsShowingOne : kKeepsShowingAll);
  return code;
}

}  // namespace

void RegisterIdentifyCommand(CLI::App& app, CliContext& ctx) {
  CLI::App* sub = app.add_subcommand(
      "identify",
      "Show each port's name (and its adapter's product and serial number) on its own display: "
      "on each --port, or without one on every port listed by 'ports'. It clears the display "
      "and restores nothing: the display keeps showing its port until it is cleared or "
      "restarted");
  sub->callback([&ctx] {
    ctx.command = RunIdentify;
    // The ports are the command's own: one run each, at once, when several.
    ctx.oneRunForAllPorts = true;
    ctx.everyListedPort = true;
    ctx.commandName = "identify";
  });
}

}  // namespace lumora
