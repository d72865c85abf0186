#pragma once
// What a download run tells the program that shows it: the events of the run
// and nothing else. The window turns them into its busy state, progress bar,
// status panels, log and seconds counter; the command line into its progress
// line, item log and totals; the tests record them.
//
// The run's messages (the "Done!" report, the error boxes, "Time Out!") are
// not events: the engine shows them through MessageBoxes, exactly where the
// run's steps show them. The owner's thread and the reply timer are
// OwnerThread (owner_thread.h). Every event comes on the owner's thread.
//
// Order of a run: RunStarted; per item ItemStarted, then ProgressChanged for
// every block the display asks for; LogLine wherever an item's result (or a
// skipped row) is logged; at the end RunFinished, the report box if the
// ending has one, and BusyEnded. The report box comes between RunFinished and
// BusyEnded when the run finished or was aborted (the user reads "Done!"
// before the controls come back), after BusyEnded when it timed out or lost
// its port; a run stopped by the user shows none.
#include <string>

namespace lumora {

enum class RunOutcome {
  kNone,      // no run yet
  kRunning,   // a run is under way
  kDone,      // every selected row was handled; "Done!" is reported
  kAborted,   // an item could not be started (service setup, firmware wake)
  kTimedOut,  // the display stopped answering
  kPortLost,  // the transfer port failed in the middle of an item
  kStopped,   // the user stopped the run (StopRun)
};

// The end of a run: how it ended and the items it counted (Statistics_S and
// Statistics_F).
struct RunReport {
  RunOutcome outcome = RunOutcome::kNone;
  int succeeded = 0;
  int failed = 0;
  bool operator==(const RunReport&) const = default;
};

class DownloadObserver {
 public:
  virtual ~DownloadObserver() = default;

  // A run begins, its line readied: the log is cleared, the progress starts
  // at 0 of 100, the seconds count from 0 and the controls are busy.
  virtual void RunStarted() = 0;
  // An item begins: the status texts ("Download CP850" and "3 of  76", or
  // "Firmware Updating......" and "1 of  1") and the progress maximum (the
  // item's blocks + 1). The position is left as it was.
  virtual void ItemStarted(const std::string& status, const std::string& count,
                           int progressMax) = 0;
  // The display asked for a block: the progress position (the block + 1).
  virtual void ProgressChanged(int position) = 0;
  // One line of the run's log; failed lines are shown in red (or marked).
  virtual void LogLine(const std::string& text, bool failed) = 0;
  // The run is over (the port released, the counts final); the seconds stop.
  virtual void RunFinished(const RunReport& report) = 0;
  // The controls come back and the progress and status texts go.
  virtual void BusyEnded() = 0;
};

}  // namespace lumora
