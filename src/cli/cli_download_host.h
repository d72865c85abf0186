#pragma once
// The command line's side of a download run: a progress line on stdout (item,
// "n of  total", percentage, the whole run's share and time left, seconds;
// redrawn in place on a terminal and fitted into its width, plain lines at
// each tenth otherwise), the
// item log on stderr with failures marked, the run's total at its end, and
// messages through the terminal's message boxes, with the advice a time-out
// calls for.
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "download/loop_download_host.h"

namespace lumora {

struct CliContext;

class CliDownloadHost : public LoopDownloadHost {
 public:
  // terminal: stdout is a terminal, so the progress line is redrawn in place.
  CliDownloadHost(CliContext& ctx, bool terminal);

  // Messages and the item log.
  int ShowMessageBox(const std::string& text, int flags) override;
  void ItemEnded(const ItemEnd& item) override;
  // The progress line: the item and its count, the share sent, the seconds.
  void RunStarted(const RunOverview& run) override;
  void ItemStarted(const ItemStart& item) override;
  void ProgressChanged(const BlockProgress& progress) override;
  // The item's last state and the run's total.
  void RunFinished(const RunReport& report) override;
  void BusyEnded() override;

  // How the latest run ended each row it ended (ItemEnded), by row.
  const std::map<int, ItemResult>& RowResults() const { return rowResults_; }
  // The rows the latest run started (its service setup was echoed, or the
  // loader woke): a row it failed without starting was refused by this tool.
  const std::set<int>& RowsStarted() const { return rowsStarted_; }
  // How many runs of this host started row; from the second on, the row's
  // log line says so ("CP850 [Succeed] (2 tries)").
  int Tries(int row) const;

 private:
  using Clock = std::chrono::steady_clock;
  int Percent() const;
  int64_t BytesSent() const;
  // "N/M bytes", "R kB/s", "Ts left" of the item on the line.
  void AddThroughput(ProgressFields& fields) const;
  // "run P%", "T left" of the whole run, when it has more than one item.
  void AddRunProgress(ProgressFields& fields) const;
  long Seconds() const;
  void Draw(bool force);
  // Shows the item's last state and ends its line.
  void FinishItemLine();
  // With --json: a "progress" event of the item on the line at bytes sent.
  void EmitProgress(int64_t bytes);

  CliContext& ctx_;
  const bool terminal_;
  std::string item_;
  std::string count_;
  int max_ = 0;
  int pos_ = 0;
  Clock::time_point started_;
  bool counting_ = false;
  long frozenSeconds_ = 0;
  // The item on the line: its length, when it started, when a block last went.
  int64_t itemBytes_ = 0;
  Clock::time_point itemStarted_;
  Clock::time_point lastBlockAt_;
  // The bytes of the item's blocks the display was sent at least once.
  int64_t bytesWritten_ = 0;
  // The display ended the item (or this tool did, for a reason of its own).
  bool itemEnded_ = false;
  RunOverview run_;
  // Written items of the run, for the total at its end.
  int64_t runBytes_ = 0;
  int64_t runDoneBytes_ = 0;  // items of the run passed, written or not
  int itemsWritten_ = 0;
  bool lineShown_ = false;  // a progress line is on the terminal
  int drawnPercent_ = -1;
  long drawnSeconds_ = -1;
  // A run that timed out or lost its port left the display at the transfer
  // speed: its report ("Time Out!", "Transfer stopped: ...") gets the way
  // back after it. kNone for any other ending.
  RunOutcome leftAtTransferSpeed_ = RunOutcome::kNone;
  std::map<int, ItemResult> rowResults_;
  std::set<int> rowsStarted_;
  std::map<int, int> tries_;
  // The item of the "progress" events, and the last one sent.
  std::string itemName_;
  int itemRow_ = 0;
  int itemIndex_ = 0;
  int itemCount_ = 0;
  Clock::time_point lastEventAt_;
  int64_t eventBytes_ = -1;
};

}  // namespace lumora
