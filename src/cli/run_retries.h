#pragma once
// --retries N of flash and fonts: after a run, the rows it did not bring to
// a good end are run again, up to N times, each time in the paced mode and
// after bringing the display back when the failure left it at the transfer
// speed. A run without retries, or whose rows all succeeded, is left as it
// ended.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "common/tool_settings.h"
#include "download/display_recovery.h"
#include "download/download_engine.h"

namespace CLI {
class App;
}

namespace lumora {

struct CliContext;
class CliDownloadHost;

// --retries N on command.
void AddRetriesOption(CLI::App* command, int& retries);

// Runs the engine's run under way to its end; a signal stops it.
void CarryRun(CliDownloadHost& host, DownloadEngine& engine);

// The rows of the run that just ended that a retry may bring to a good end:
// those that failed after they started, and, when the run did not finish
// (timed out, lost its port, was aborted), those it never reached. Not the
// rows the display does not take, nor those this tool refused before it
// sent anything (an item too long for its room stays so). None after a
// stop by the person.
std::vector<int> RowsToTryAgain(const DownloadRunState& run, RunOutcome outcome,
                                const CliDownloadHost& host);

struct RetryOptions {
  int retries = 0;  // --retries: 0 leaves the run as it ended
  // Starts a run of only these rows.
  std::function<RunStart(DownloadEngine&, const std::vector<int>&)> startRows;
};

// How the retries ended.
struct RetriesEnd {
  bool ran = false;  // a retry was due (the display brought back or a run started)
  // Every row chosen succeeded in the end, or the display does not take it.
  bool allGood = false;
  // A signal ended a retry's preparation before the display's speed was
  // changed (a stop during a retry's run shows as the engine's outcome).
  bool stoppedBeforeSwitch = false;
  // The display a run left at the transfer speed did not come back, so the
  // retries ended: where it stands (nothing more is to be tried on it).
  std::optional<DisplayStanding> notBack;
};

// Tries again, up to options.retries times, the rows of the run that just
// ended on engine (RowsToTryAgain). run is the settings the engine was made
// with: each retry runs with the watch pause of ctx's settings (the paced
// mode) even after --fast. Ends with a line of the final results when it ran
// a retry.
RetriesEnd RunRetries(CliContext& ctx, DownloadEngine& engine, CliDownloadHost& host,
                      ToolSettings& run, const RetryOptions& options);

}  // namespace lumora
