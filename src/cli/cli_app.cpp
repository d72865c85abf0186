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
#include "cli/event_sink.h"
#include "cli/json_events.h"
#include "cli/log_file.h"
#include "cli/multi_port_run.h"
#include "cli/port_selection.h"
#include "cli/speed_detect.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_size.h"
#include "cli/transfer_commands.h"
#include "common/file_io.h"
#include "common/language.h"
#include "common/trace.h"
#include "common/version.h"
#include "download/font_signs.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

// The global options that choose how the output goes.
struct OutputOptions {
  bool json = false;
  bool quiet = false;
  std::string logPath;
};

void AddGlobalOptions(CLI::App& app, CliContext& ctx, OutputOptions& output) {
  // One value each time: "--port A fonts" must not take "fonts" as a port.
  app.add_option("--port", ctx.ports,
                 "Serial port of the display (see 'ports'; default: $LUMORA_PORT), or its USB "
                 "adapter: usb:VID:PID[:SERIAL], serial:SERIAL, /dev/serial/by-id/NAME; more "
                 "than once: the command runs on each display at once")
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
  app.add_flag("--json", output.json,
               "Write events as JSON lines on stdout, and nothing else there (see "
               "docs/json-events.md); messages for people go to stderr");
  app.add_flag("--quiet", output.quiet,
               "Show no messages: only a command's results (or the events of --json) and the "
               "exit code; a question is answered by --yes, else No");
  app.add_option("--log", output.logPath,
                 "Append the messages, each with its time (and with --trace every frame), to FILE")
      ->type_name("FILE");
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
  if (!ctx.readsSettingsItself && !LoadSettingsOfTool(ctx)) return kExitFailure;
  // Every text converted for the display shows the signs put into its font.
  PutSignsInForce(ctx.tool);
  if (ctx.ports.size() > 1 && !ctx.oneRunForAllPorts) {
    return RunOnEachPort(ctx, ctx.progressInPlace, TerminalColumns(), RunGuarded);
  }
  if (ctx.trace) {
    TerminalMessageBoxes* messages = ctx.messages;
    SetTraceSink([messages](const std::string& text) { messages->Trace(text); });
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

// Whether the words ask for --json and --quiet, known before the command line
// is parsed so that its own errors already go out as the user asked.
OutputOptions OutputAskedFor(int argc, const char* const* argv) {
  OutputOptions asked;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;  // what follows is a command's own words
    asked.json = asked.json || word == "--json";
    asked.quiet = asked.quiet || word == "--quiet";
  }
  return asked;
}

// helpOrVersion: the run only printed --help or --version, which stay text.
int RunParsed(int argc, const char* const* argv, CliContext& ctx, std::ostream& rawOut,
              std::ostream& rawErr, EventSink& events, LogFile& log, bool& helpOrVersion) {
  OutputOptions output;
  CLI::App app{"Tests and sets up VFD customer displays on a serial port.", "lumora-cli"};
  // Our options are the "--" forms only: on Windows the library would also
  // read "/x" as an option, and a text or path starting with "/" must be taken
  // as it stands. Set before the commands are added, which copy it.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  // Global options may also follow the command ("lumora-cli clear --port X").
  app.fallthrough();
  AddGlobalOptions(app, ctx, output);
  RegisterInfoCommands(app, ctx);
  RegisterDisplayCommands(app, ctx);
  RegisterSettingsCommands(app, ctx);
  RegisterGlyphCommands(app, ctx);
  RegisterProfileCommands(app, ctx);
  RegisterTransferCommands(app, ctx);
  RegisterSpeedCommands(app, ctx);
  RegisterIdentifyCommand(app, ctx);
  RegisterDoctorCommand(app, ctx);
  RegisterApplyCommand(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    helpOrVersion = true;
    return app.exit(e, rawOut, rawErr);
  } catch (const CLI::ParseError& e) {
    return ReportUsageError(
        ctx, ExplainParseError(app, e, std::vector<std::string>(argv + 1, argv + argc)));
  }
  ctx.messages->SetOutput({output.json ? &events : nullptr, output.quiet, nullptr});
  // Before anything is sent: a run whose log cannot be kept is not started.
  if (!output.logPath.empty()) {
    if (const OpResult opened = log.Open(output.logPath); !opened.ok) {
      return ReportUsageError(ctx, opened.error);
    }
    ctx.messages->SetOutput({output.json ? &events : nullptr, output.quiet, &log});
  }
  if (const int settled = SettlePorts(ctx); settled != kExitOk) return settled;
  if (const std::string repeated = RepeatedPort(ctx.ports); !repeated.empty()) {
    return ReportUsageError(ctx, "--port " + repeated + " is given more than once");
  }
  if (ctx.ports.size() == 1) ctx.serial.SelectedPort = ctx.ports.front();
  ctx.autoBaud = ctx.baudText == kAutoBaud;
  if (!ctx.baudText.empty() && !ctx.autoBaud) {
    ctx.serial.SelectedBaud = BaudRates[FindBaudRateByName(ctx.baudText)].BitsPerSecond;
  }
  // The events of a command on one display name it (a listing of every
  // port names each one in its events instead).
  if (ctx.ports.size() == 1 && (ctx.needsPort || ctx.oneRunForAllPorts)) {
    ctx.messages->SetPort(ctx.ports.front());
  }
  // With --json the progress goes to stderr as plain lines.
  ctx.progressInPlace = !output.json && &rawOut == &std::cout && StdoutIsTerminal();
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
  EventSink events(out);
  LogFile log;  // outlives every message of the run
  const OutputOptions asked = OutputAskedFor(argc, argv);
  TerminalMessageBoxes messages(out, err, in, interactive, false,
                                {asked.json ? &events : nullptr, asked.quiet, nullptr});
  CliContext ctx;
  ctx.messages = &messages;
  bool helpOrVersion = false;
  int code = kExitFailure;
  try {
    code = RunParsed(argc, argv, ctx, out, err, events, log, helpOrVersion);
  } catch (const std::exception& e) {
    messages.SetPort({});
    messages.Note(e.what(), MessageLevel::kError);
  } catch (...) {
    messages.SetPort({});
    messages.Note("unexpected error", MessageLevel::kError);
  }
  // The last line of --json: how the program ends.
  messages.SetPort({});
  if (!helpOrVersion) messages.Emit("result", {{"exit_code", code}});
  return code;
}

}  // namespace lumora
