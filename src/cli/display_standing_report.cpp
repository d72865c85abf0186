/*
 * Turns a run's outcome into one statement of where the display stands. StandingAfter makes the
 * choice: after a time-out it goes straight to BringBack, after a lost port only once the port
 * opens again, after a stop only when the display stays silent, and otherwise it just reads. The
 * firmware pair brackets a write: the version read before it is handed to the report after it.
 */
#include "cli/display_standing_report.h"

#include "cli/cli_context.h"
#include "cli/terminal_messages.h"
#include "common/clock.h"
#include "common/stop_signal.h"
#include "download/download_engine.h"
#include "serial/port_connection.h"

namespace lumora {
namespace {

constexpr std::chrono::milliseconds kPortLookPause{250};

// Whole seconds, the rest cut off: 10000 ms gives "10 s", 1500 ms gives "1 s".
std::string Seconds(std::chrono::milliseconds bound) {
  return std::to_string(bound.count() / 1000) + " s";
}

// A lost port is back once it opens again; a stop ends the wait, as it ends
// every wait of a transfer.
bool WaitForPortBack(CliContext& ctx) {
  const auto deadline = CurrentClock().Now() + kPortBackWait;
  for (;;) {
    if (ConnectDisplay(ctx.serial, ctx.serial.SelectedPort, ctx.serial.SelectedBaud)) {
      // Opening was only the test, so the port is closed again before the caller goes on to
      // BringBack.
      DisconnectDisplay(ctx.serial);
      return true;
    }
    // The deadline is looked at after a try, so the port is tried at least once, whatever the
    // bound.
    if (CurrentClock().Now() >= deadline ||
        !PauseUnlessStopped(static_cast<int>(kPortLookPause.count()), ctx.serial.StopRequested)) {
      return false;
    }
  }
}

DisplayStanding BringBack(CliContext& ctx) {
  const DisplayStanding standing =
      BringDisplayBack(ctx.serial, ctx.serial.SelectedBaud,
                       [&ctx](const std::string& step) { ctx.messages->Note(step); });
  // A port that would not open has its reason in openError; the explanation is for a display
  // silent on an open port.
  if (!standing.answered && standing.openError.empty()) ExplainWayBack(ctx);
  return standing;
}

}  // namespace

DisplayStanding StandingAfter(CliContext& ctx, RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kTimedOut:
      return BringBack(ctx);
    case RunOutcome::kPortLost:
      if (WaitForPortBack(ctx)) return BringBack(ctx);
      {
        DisplayStanding gone = ReadDisplayStanding(ctx.serial, ctx.serial.SelectedBaud);
        ctx.messages->Note(ctx.serial.SelectedPort + " did not come back within " +
                           Seconds(kPortBackWait) + "; nothing was sent");
        return gone;
      }
    case RunOutcome::kStopped: {
      // The display was told to go back; one that did not take it is still
      // at the transfer speed.
      const DisplayStanding standing = ReadDisplayStanding(ctx.serial, ctx.serial.SelectedBaud);
      if (standing.answered || !standing.openError.empty()) return standing;
      return BringBack(ctx);
    }
    default:
      return ReadDisplayStanding(ctx.serial, ctx.serial.SelectedBaud);
  }
}

void EndWithDisplayStanding(CliContext& ctx, RunOutcome outcome) {
  ctx.messages->Note(StandingLine(StandingAfter(ctx, outcome)));
}

std::optional<int> FirmwareVersionBefore(CliContext& ctx) {
  const DisplayStanding standing = ReadDisplayStanding(ctx.serial, ctx.serial.SelectedBaud);
  if (!standing.answered) return std::nullopt;
  return standing.version;
}

void ReportFirmwareVersions(CliContext& ctx, std::optional<int> before,
                            const DownloadEngine& engine) {
  // Without a finished write there is no restart to wait for.
  if (engine.Outcome() != RunOutcome::kDone || engine.Run().Statistics_S != 1) return;
  AwaitNewFirmware(ctx.serial, ctx.serial.SelectedBaud, before,
                   [&ctx](const std::string& line) { ctx.messages->Note(line); });
}

}  // namespace lumora
