#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/cli_parse_errors.h"
#include "cli/cli_usage.h"
#include "cli/multi_port_run.h"
#include "cli/speed_detect.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_size.h"
#include "cli/transfer_commands.h"
#include "common/file_io.h"
#include "common/language.h"
#include "common/trace.h"
#include "common/version.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

void AddGlobalOptions(CLI::App& app, CliContext& ctx) {
  // One value each time: "--port A fonts" must not take "fonts" as a port.
  app.add_option("--port", ctx.ports,
                 "Serial port of the display (see 'ports'; default: $LUMORA_PORT); more than "
                 "once: the command runs on each display at once")
      ->type_name("NAME")
      ->allow_extra_args(false)
      ->envname("LUMORA_PORT");
  // The speeds are the rows of the catalogue, the same the window lists.
  std::vector<std::string> speeds;
  for (const TBaudRates& row : BaudRates) speeds.emplace_back(row.BaudRateName);
  speeds.emplace_back(kAutoBaud);
  app.add_option("--baud", ctx.baudText,
                 "Speed of the port (default: $LUMORA_BAUD, else 9600); auto: the speed the "
                 "display answers at (see 'detect')")
      ->type_name("N|auto")
      ->envname("LUMORA_BAUD")
      ->check(CLI::IsMember(speeds));
  app.add_option("--config", ctx.configPath, "Tool settings file instead of lumora.json")
      ->type_name("FILE");
  app.add_flag("--trace", ctx.trace, "Show the frames sent and received on stderr");
  app.add_flag("--yes", ctx.assumeYes, "Answer Yes to every question");
  app.set_version_flag("--version", GetPackageVersionText());
}

// An explicitly named file must exist and be valid; the default one may be
// missing, and a faulty one only warns, so a broken lumora.json does not stop
// the display commands.
bool LoadSettingsOfTool(CliContext& ctx) {
  std::string err;
  if (ctx.configPath.empty()) {
    if (!LoadToolSettings(DefaultToolSettingsPath(), ctx.tool, err)) {
      ctx.messages->Note("warning: " + err + " (the defaults are used)");
    }
    return true;
  }
  const std::string cannotRead = FileReadProblem(ctx.configPath, kMaxToolSettingsFileSize);
  if (!cannotRead.empty()) {
    ctx.messages->Note("Cannot read tool settings " + ctx.configPath + ": " + cannotRead);
    return false;
  }
  if (!LoadToolSettings(ctx.configPath, ctx.tool, err)) {
    ctx.messages->Note(err);
    return false;
  }
  return true;
}

int RunGuarded(CliContext& ctx) {
  try {
    if (ctx.autoBaud && ctx.needsPort && !ChooseSpeedByAsking(ctx)) return kExitFailure;
    return ctx.command(ctx);
  } catch (const std::exception& e) {
    return ReportFailure(ctx, e.what());
  } catch (...) {
    return ReportFailure(ctx, "Unexpected error");
  }
}

int RunChosenCommand(CliContext& ctx) {
  const bool noPort = ctx.ports.empty() || std::any_of(ctx.ports.begin(), ctx.ports.end(),
                                                       [](const auto& p) { return p.empty(); });
  if (ctx.needsPort && noPort) {
    return ReportUsageError(ctx, "'" + ctx.commandName +
                                     "' needs the display's port: give --port NAME or set "
                                     "LUMORA_PORT ('lumora-cli ports' lists the ports)");
  }
  if (!LoadSettingsOfTool(ctx)) return kExitFailure;
  if (ctx.ports.size() > 1 && !ctx.oneRunForAllPorts) {
    return RunOnEachPort(ctx, ctx.progressInPlace, TerminalColumns(), RunGuarded);
  }
  if (ctx.trace) {
    std::ostream& err = ctx.messages->err();
    SetTraceSink([&err](const std::string& text) { err << text << '\n' << std::flush; });
  }
  const int code = RunGuarded(ctx);
  SetTraceSink({});
  return code;
}

// The same display twice would only fail to open on its second run.
std::string RepeatedPort(const std::vector<std::string>& ports) {
  for (size_t i = 0; i < ports.size(); ++i) {
    if (std::find(ports.begin() + static_cast<long>(i) + 1, ports.end(), ports[i]) != ports.end()) {
      return ports[i];
    }
  }
  return {};
}

int RunParsed(int argc, const char* const* argv, CliContext& ctx) {
  CLI::App app{"Tests and sets up VFD customer displays on a serial port.", "lumora-cli"};
  // Our options are the "--" forms only: on Windows the library would also
  // read "/x" as an option, and a text or path starting with "/" must be taken
  // as it stands. Set before the commands are added, which copy it.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  // Global options may also follow the command ("lumora-cli clear --port X").
  app.fallthrough();
  AddGlobalOptions(app, ctx);
  RegisterInfoCommands(app, ctx);
  RegisterDisplayCommands(app, ctx);
  RegisterSettingsCommands(app, ctx);
  RegisterTransferCommands(app, ctx);
  RegisterSpeedCommands(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    return app.exit(e, ctx.messages->out(), ctx.messages->err());
  } catch (const CLI::ParseError& e) {
    return ReportUsageError(
        ctx, ExplainParseError(app, e, std::vector<std::string>(argv + 1, argv + argc)));
  }
  if (const std::string repeated = RepeatedPort(ctx.ports); !repeated.empty()) {
    return ReportUsageError(ctx, "--port " + repeated + " is given more than once");
  }
  if (ctx.ports.size() == 1) ctx.serial.SelectedPort = ctx.ports.front();
  ctx.autoBaud = ctx.baudText == kAutoBaud;
  if (!ctx.baudText.empty() && !ctx.autoBaud) {
    ctx.serial.SelectedBaud = BaudRates[FindBaudRateByName(ctx.baudText)].BitsPerSecond;
  }
  ctx.progressInPlace = &ctx.messages->out() == &std::cout && StdoutIsTerminal();
  ctx.messages->SetAssumeYes(ctx.assumeYes);
  ctx.serial.LanguageId = SystemLanguageId();
  return RunChosenCommand(ctx);
}

}  // namespace

void SetCommand(CLI::App* sub, CliContext& ctx, std::function<int(CliContext&)> fn) {
  sub->callback([&ctx, fn = std::move(fn)] {
    ctx.command = fn;
    ctx.needsPort = false;
  });
}

void SetPortCommand(CLI::App* sub, CliContext& ctx, std::function<int(CliContext&)> fn) {
  sub->callback([sub, &ctx, fn = std::move(fn)] {
    ctx.command = fn;
    ctx.needsPort = true;
    ctx.commandName = sub->get_name();
    if (const CLI::App* parent = sub->get_parent(); parent != nullptr && parent->get_parent()) {
      ctx.commandName = parent->get_name() + " " + ctx.commandName;
    }
  });
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           std::istream& in, bool interactive) {
  TerminalMessageBoxes messages(out, err, in, interactive, false);
  CliContext ctx;
  ctx.messages = &messages;
  try {
    return RunParsed(argc, argv, ctx);
  } catch (const std::exception& e) {
    err << "lumora-cli: " << e.what() << '\n';
  } catch (...) {
    err << "lumora-cli: unexpected error\n";
  }
  return kExitFailure;
}

}  // namespace lumora
