#pragma once
// What every command of lumora-cli shares: the connection choices and handles
// (SerialContext), the tool's own settings, the terminal's message boxes and
// the command chosen on the command line.
//
// Commands are registered from separate files, one Register... function per
// group (cli_commands.h); each command is a small function that returns the
// process exit code and reports through ctx.messages.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/op_result.h"
#include "common/tool_settings.h"
#include "serial/serial_context.h"

namespace CLI {
class App;
}

namespace lumora {

class TerminalMessageBoxes;

// Exit codes of lumora-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command failed; its message is on stderr
inline constexpr int kExitUsage = 2;    // the command line was wrong
// A transfer stopped by a signal exits with this + the signal's number, as a
// shell reports a program that the signal ended (130 for Ctrl-C).
inline constexpr int kExitStoppedBase = 128;

inline constexpr const char* kAutoBaud = "auto";

// A run on several ports copies the choices into a context per port
// (CopyChoices in multi_port_run.cpp): a new choice is copied there too.
struct CliContext {
  SerialContext serial;  // SelectedPort/SelectedBaud from --port/--baud
  // Every --port given; more than one runs the command on each (RunOnEachPort).
  std::vector<std::string> ports;
  // The command handles every --port itself (ports), instead of a run per port.
  bool oneRunForAllPorts = false;
  // Without --port the command runs on every port the listing has (identify).
  bool everyListedPort = false;
  // The progress line is redrawn in place (stdout is a terminal).
  bool progressInPlace = false;
  ToolSettings tool;  // lumora.json, or the file of --config
  std::string configPath;
  bool trace = false;      // --trace: frames to stderr
  bool assumeYes = false;  // --yes: questions are answered Yes
  TerminalMessageBoxes* messages = nullptr;
  // The chosen command; set while the command line is parsed, run after.
  std::function<int(CliContext&)> command;
  // The chosen command talks to the display, so a port must be given.
  bool needsPort = false;
  // --baud as given ("" when not); "auto": the speed is found by asking the
  // display before the command runs (autoBaud).
  std::string baudText;
  bool autoBaud = false;
  std::string commandName;  // as typed: "clear", "settings download"
  // A run of several ports: every line already starts with this run's port.
  bool linesNamePort = false;
  // The command reports on the tool settings file itself (doctor), so a
  // faulty one does not stop it before it runs.
  bool readsSettingsItself = false;
};

// Makes fn the command run when sub is chosen on the command line.
void SetCommand(CLI::App* sub, CliContext& ctx, std::function<int(CliContext&)> fn);
// The same for a command that talks to the display: without a port the
// command line is refused as a usage error before anything runs.
void SetPortCommand(CLI::App* sub, CliContext& ctx, std::function<int(CliContext&)> fn);

// What a failure was, where that changes what the user is told beyond its
// text: a display that did not answer may be listening at another speed.
enum class FailureKind : uint8_t {
  kOther,
  kNoAnswer,  // the port opened but the display did not answer
};

// Shows the failure's error text with the error icon, then explains its open
// failure when the operation failed in opening the port (ExplainOpenFailure)
// and, for kNoAnswer, how to find and restore the display's speed. Returns
// kExitFailure.
int ReportFailure(CliContext& ctx, const OpResult& failure, FailureKind kind = FailureKind::kOther);
// The same for a failure that is a text alone.
int ReportFailure(CliContext& ctx, const std::string& errStr);
// After a failed open: a line with the system's reason and, for a permission
// error, what the user can do about it. Nothing when the open did not fail.
void ExplainOpenFailure(CliContext& ctx, const OpenFailure& openFailure);
// "lumora-cli --port PORT [--baud SPEED] command": a command line to paste,
// with the port of this run and, when withBaud, the --baud the user gave.
std::string PastableCommand(const CliContext& ctx, const std::string& command, bool withBaud);
// After "Time Out!": what probably happened, and that the tool brings the
// display back.
void ExplainTimeOut(CliContext& ctx);
// After a run that lost its port: the display was left at the transfer
// speed, and is brought back once the port is back.
void ExplainPortLost(CliContext& ctx);
// After a display that was not brought back: how a person finds its speed
// and restores it.
void ExplainWayBack(CliContext& ctx);
// After "Unknown model !": the name the display gave and the known ones.
void ExplainUnknownModel(CliContext& ctx, const std::string& named);
// A usage error found after parsing (a value out of range): the message and
// the short usage text on stderr. Returns kExitUsage.
int ReportUsageError(CliContext& ctx, const std::string& message);
// A name that no row of a table carries ("Unknown code page \"X\"; choose one
// of: ..."), as a usage error.
int ReportUnknownName(CliContext& ctx, const std::string& what, const std::string& name,
                      const std::string& choices);

}  // namespace lumora
