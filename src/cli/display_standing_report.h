#pragma once
// The end of every flash and fonts command: a display the run left at the
// transfer speed brought back without a person's step, the firmware's
// versions around a firmware write, and the line that says where the display
// stands (the speed it answers at and its version, or the command that finds
// it).
#include <chrono>
#include <optional>

#include "download/display_recovery.h"
#include "download/download_observer.h"

namespace lumora {

struct CliContext;
class DownloadEngine;

// How long the command line waits for a port lost in the middle of a run to
// come back before it brings the display back.
inline constexpr std::chrono::milliseconds kPortBackWait{10000};

// After the run's own message: brings the display back when the run left it
// at 115200 (a time-out; a lost port once it is back; a stop whose switch
// back the display did not take), else reads its version at the chosen
// speed; then the standing line.
void EndWithDisplayStanding(CliContext& ctx, RunOutcome outcome);
// The same without the line: where the display stands after outcome (a
// retry asks before it runs again).
DisplayStanding StandingAfter(CliContext& ctx, RunOutcome outcome);

// The firmware version before a firmware write; nothing when the display
// does not answer.
std::optional<int> FirmwareVersionBefore(CliContext& ctx);
// After a run of the firmware row: once the firmware was written, waits for
// the display to start it (kFirmwareBackWait at most) and says the version
// it had and the one it has now.
void ReportFirmwareVersions(CliContext& ctx, std::optional<int> before,
                            const DownloadEngine& engine);

}  // namespace lumora
