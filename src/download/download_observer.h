#pragma once
// What a download run tells the program that shows it: typed events that
// carry numbers, and nothing else. The window turns them into its busy
// state, progress bar, status panels, log and seconds counter; the command
// line into its progress line, item log and totals; the tests record them.
// The texts a person reads (the status panels, the log lines) are made from
// the events by run_texts.h, the same for every program; no program asks the
// engine anything while a run is under way.
//
// The run's messages (the "Done!" report, the error boxes, "Time Out!") are
// not events: the engine shows them through MessageBoxes, exactly where the
// run's steps show them. Every event comes on the owner's thread.
//
// Order of a run: RunStarted; per item ItemStarted, then ProgressChanged for
// every block the display asks for, then ItemEnded; ItemEnded also for a row
// the run passes over with a result of its own (not supported, too long for
// its room, confirmed by an earlier run); at the end RunFinished, the report box if the ending has
// one, and BusyEnded. The report box comes between RunFinished and BusyEnded when the run finished
// or was aborted (the user reads "Done!" before the controls come back), after BusyEnded when it
// timed out or lost its port; a run stopped by the user shows none.
#include <cstdint>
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

// A run begins, its line readied.
struct RunOverview {
  int rows = 0;          // rows chosen (DownTotal)
  int64_t runBytes = 0;  // the bytes of every item the run will write
  bool operator==(const RunOverview&) const = default;
};

// An item begins: its service setup was echoed (or the loader woke).
struct ItemStart {
  int row = 0;            // catalogue row 1..93
  std::string name;       // DownName
  bool firmware = false;  // the firmware row: counted apart from the others
  int index = 0;          // DownCount: items started so far, this one included
  int count = 0;          // DownTotal
  int64_t itemBytes = 0;  // FileLen
  size_t blocks = 0;      // 256-byte blocks of the item
  int64_t runBytes = 0;   // as in RunOverview
  bool operator==(const ItemStart&) const = default;
};

// The display asked for a block and was sent it.
struct BlockProgress {
  uint32_t block = 0;
  size_t blocks = 0;
  int64_t itemBytes = 0;
  // The bytes of the item's blocks sent at least once (a block asked for
  // again counts once).
  int64_t bytesSent = 0;
  bool operator==(const BlockProgress&) const = default;
};

// How an item, or a row passed over, ended.
enum class ItemResult {
  kSucceeded,    // its CRC matched and every block went: Statistics_S
  kFailed,       // Statistics_F
  kUnsupported,  // the display takes no such item; not counted
  // Passed over: an earlier run that was cut off wrote it and the display
  // confirmed its CRC (a resumed run); not counted.
  kConfirmedBefore,
};

struct ItemEnd {
  int row = 0;
  std::string name;
  ItemResult result = ItemResult::kSucceeded;
  // Why it failed: "CRC check error", "not suport", or a reason of this
  // tool's own (ownReason).
  std::string reason;
  // The failure was found by this tool (block bounds, unsent blocks, room,
  // a lost port), not reported by the display.
  bool ownReason = false;
  // The item was cut off, not ended by the display (its port was lost):
  // nothing says what the display kept of it.
  bool cutOff = false;
  bool operator==(const ItemEnd&) const = default;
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

  // The log is cleared, the progress starts at 0 of 100, the seconds count
  // from 0 and the controls are busy.
  virtual void RunStarted(const RunOverview& run) = 0;
  // The status texts and the progress maximum; the position stays.
  virtual void ItemStarted(const ItemStart& item) = 0;
  virtual void ProgressChanged(const BlockProgress& progress) = 0;
  // The log line of the item, if it has one (ItemLogLine).
  virtual void ItemEnded(const ItemEnd& item) = 0;
  // The run is over (the port released, the counts final); the seconds stop.
  virtual void RunFinished(const RunReport& report) = 0;
  // The controls come back and the progress and status texts go.
  virtual void BusyEnded() = 0;
};

}  // namespace lumora
