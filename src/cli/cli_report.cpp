/*
 * Words the failures of a command for the user and turns them into exit codes. The Report
 * functions show a message and return the code, so a command can return their result directly,
 * while the Explain functions add notes about the cause or the way out. Text goes out through
 * ctx.messages, and the commands suggested in it are built by PastableCommand from the port in
 * use, ready to be pasted into a shell.
 */
#include "cli/cli_context.h"
#include "cli/cli_usage.h"
#include "cli/display_standing_report.h"
#include "cli/port_hint.h"
#include "cli/terminal_messages.h"
#include "common/display_text.h"
#include "common/shell_word.h"
#include "common/string_list.h"
#include "download/download_engine.h"
#include "transfer/transfer_connection.h"

namespace lumora {
namespace {

// The commands are built without the user's --baud, because that speed may be the wrong one and
// two of them carry a --baud of their own.
std::string RecoverySteps(const CliContext& ctx) {
  return "'" + PastableCommand(ctx, "detect", false) + "' finds its speed, then '" +
         PastableCommand(ctx, "--baud SPEED restart", false) + "' brings it back to its own (or '" +
         PastableCommand(ctx, "--baud auto restart", false) + "' does both)";
}

}  // namespace

// With withBaud set and a baudText of "9600", the command "detect" becomes "lumora-cli --port PORT
// --baud 9600 detect"; an empty baudText adds nothing. The port alone is quoted here, so command
// must already be in the form to be typed.
std::string PastableCommand(const CliContext& ctx, const std::string& command, bool withBaud) {
  std::string line = "lumora-cli --port " + ShellWord(ctx.serial.SelectedPort);
  if (withBaud && !ctx.baudText.empty()) line += " --baud " + ctx.baudText;
  return line + " " + command;
}

// Returns at once unless opening the port was what failed, so ReportFailure can pass on the open
// failure of any result.
void ExplainOpenFailure(CliContext& ctx, const OpenFailure& openFailure) {
  if (!openFailure.failed) return;
  const std::string& port = ctx.serial.SelectedPort;
  if (!openFailure.reason.empty()) {
    // A run of several ports names the port at the start of every line.
    ctx.messages->Note((ctx.linesNamePort ? "" : port + ": ") + openFailure.reason);
  }
  if (const std::string hint = OpenFailureHint(port, openFailure.systemError); !hint.empty()) {
    ctx.messages->Note(hint);
  }
}

int ReportFailure(CliContext& ctx, const std::string& errStr) {
  return ReportFailure(ctx, OpResult::Failure(errStr));
}

int ReportFailure(CliContext& ctx, const OpResult& failure, FailureKind kind) {
  ctx.messages->ShowMessageBox(failure.error, MB_ICONERROR_OK);
  ExplainOpenFailure(ctx, failure.openFailure);
  // Silence is also what a wrong speed looks like, so this kind alone gets the speed in use and
  // the steps to find the right one.
  if (kind == FailureKind::kNoAnswer) {
    ctx.messages->Note("the display did not answer at " + std::to_string(ctx.serial.SelectedBaud) +
                       " baud; it may be at another speed (a stopped transfer leaves it at " +
                       std::to_string(kTransferBaud) + "): " + RecoverySteps(ctx));
  }
  return kExitFailure;
}

// The name came from the display, so it passes through SafeDisplayText before it is printed.
void ExplainUnknownModel(CliContext& ctx, const std::string& named) {
  ctx.messages->Note("the display on " + ctx.serial.SelectedPort + " named itself \"" +
                     SafeDisplayText(named) + "\"; the models this tool writes to are " +
                     JoinStrings(ModelTable()));
}

// Announces the recovery but does not start it; that is left to the caller.
void ExplainTimeOut(CliContext& ctx) {
  ctx.messages->Note("the display stopped answering and is probably still at the transfer speed (" +
                     std::to_string(kTransferBaud) + " baud): bringing it back");
}

void ExplainPortLost(CliContext& ctx) {
  ctx.messages->Note(
      "the port was lost in the middle of the transfer and the display is probably still at the "
      "transfer speed (" +
      std::to_string(kTransferBaud) + " baud): it is brought back once the port is back (up to " +
      std::to_string(kPortBackWait.count() / 1000) + " s)");
}

// For a recovery that failed: it leaves the user the same steps to run by hand.
void ExplainWayBack(CliContext& ctx) {
  ctx.messages->Note("the display did not come back: " + RecoverySteps(ctx));
}

// The message goes out at error level and the usage lines follow as ordinary notes, so the cause
// is read first.
int ReportUsageError(CliContext& ctx, const std::string& message) {
  ctx.messages->Note(message, MessageLevel::kError);
  for (const char* line : kShortUsage) ctx.messages->Note(line);
  return kExitUsage;
}

int ReportUnknownName(CliContext& ctx, const std::string& what, const std::string& name,
                      const std::string& choices) {
  return ReportUsageError(ctx, "Unknown " + what + " \"" + name + "\"; choose one of: " + choices);
}

}  // namespace lumora
