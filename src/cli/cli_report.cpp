#include "cli/cli_context.h"
#include "cli/cli_usage.h"
#include "cli/port_hint.h"
#include "cli/speed_detect.h"
#include "cli/terminal_messages.h"
#include "common/string_list.h"
#include "download/download_engine.h"
#include "transfer/transfer_connection.h"

namespace lumora {
namespace {

constexpr const char* kRecoverySteps =
    "'lumora-cli detect' finds its speed, then 'lumora-cli --baud SPEED restart' brings it back "
    "to its own (or 'lumora-cli --baud auto restart' does both)";

}  // namespace

void ExplainOpenFailure(CliContext& ctx, const OpenFailure& openFailure) {
  if (!openFailure.failed) return;
  const std::string& port = ctx.serial.SelectedPort;
  if (!openFailure.reason.empty()) ctx.messages->Note(port + ": " + openFailure.reason);
  if (const std::string hint = OpenFailureHint(port, openFailure.systemError); !hint.empty()) {
    ctx.messages->Note(hint);
  }
}

int ReportFailure(CliContext& ctx, const std::string& errStr, const OpenFailure& openFailure) {
  ctx.messages->ShowMessageBox(errStr, MB_ICONERROR_OK);
  ExplainOpenFailure(ctx, openFailure);
  if (errStr == kReadVersionErrorText) {
    ctx.messages->Note("the display did not answer at " + std::to_string(ctx.serial.SelectedBaud) +
                       " baud; it may be at another speed (a stopped transfer leaves it at " +
                       std::to_string(kTransferBaud) + "): " + kRecoverySteps);
  }
  return kExitFailure;
}

void ExplainUnknownModel(CliContext& ctx, const std::string& named) {
  ctx.messages->Note("the display on " + ctx.serial.SelectedPort + " named itself \"" + named +
                     "\"; the models this tool writes to are " + JoinStrings(ModelTable()));
}

void ExplainTimeOut(CliContext& ctx) {
  ctx.messages->Note("the display stopped answering and is probably still at the transfer speed (" +
                     std::to_string(kTransferBaud) + " baud): " + kRecoverySteps);
}

int ReportUsageError(CliContext& ctx, const std::string& message) {
  ctx.messages->Note(message);
  for (const char* line : kShortUsage) ctx.messages->Note(line);
  return kExitUsage;
}

int ReportUnknownName(CliContext& ctx, const std::string& what, const std::string& name,
                      const std::string& choices) {
  return ReportUsageError(ctx, "Unknown " + what + " \"" + name + "\"; choose one of: " + choices);
}

}  // namespace lumora
