/*
 * Turns the callbacks of a download run into progress for people and, with JSON output, into
 * events for scripts. RunStarted resets the run's clock and counters, ItemStarted opens an item,
 * ProgressChanged moves it on, and ItemEnded and RunFinished report how the item and the run
 * ended. A non-empty item_ marks an open item. FinishItemLine closes it, printing its "wrote" line
 * and adding to the run's totals, so the methods that print something else call it first. Draw
 * composes the visible line from the same counters that EmitProgress puts into its events.
 */
#include "cli/cli_download_host.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli/cli_context.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_size.h"
#include "download/download_engine.h"
#include "download/run_estimate.h"
#include "download/run_texts.h"

namespace lumora {

namespace {
constexpr int kPlainStep = 10;  // percent between plain progress lines

// kB/s, 1 kB being 1000 bytes.
double Rate(int64_t bytes, double seconds) { return seconds > 0 ? bytes / seconds / 1000.0 : 0.0; }

// The fewest seconds between two "progress" events of an item: a 100 kB font
// set sends 400 blocks, and a script wants to follow, not to read each one.
constexpr double kProgressEventSeconds = 0.5;

const char* ResultName(ItemResult result) {
  switch (result) {
    case ItemResult::kSucceeded:
      return "succeeded";
    case ItemResult::kFailed:
      return "failed";
    case ItemResult::kUnsupported:
      return "unsupported";
    case ItemResult::kConfirmedBefore:
      return "confirmed_before";
  }
  // Reached when the value matches none of the cases, so an unexpected result reads as a failure.
  return "failed";
}

// The switch has no default; kNone and kRunning are not endings and share the text "none" below.
const char* OutcomeName(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kDone:
      return "done";
    case RunOutcome::kAborted:
      return "aborted";
    case RunOutcome::kTimedOut:
      return "timed_out";
    case RunOutcome::kPortLost:
      return "port_lost";
    case RunOutcome::kStopped:
      return "stopped";
    case RunOutcome::kNone:
    case RunOutcome::kRunning:
      break;
  }
  return "none";
}

// Keeps trailing zeros, so columns of figures stay alike: 2.5 with 2 decimals gives "2.50".
std::string FixedText(double value, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}
}  // namespace

CliDownloadHost::CliDownloadHost(CliContext& ctx, bool terminal) : ctx_(ctx), terminal_(terminal) {}

// An error box needs no answer: it is printed with its explanation and ID_OK is returned. Other
// boxes go to the terminal's own message boxes, whose answer is passed back.
int CliDownloadHost::ShowMessageBox(const std::string& text, int flags) {
  FinishItemLine();
  if (flags == MB_ICONERROR_OK) {
    // A failed open is explained by the command, from the run's start.
    ReportFailure(ctx_, text);
    // Depends on RunFinished having stored the outcome before the box is shown. It is cleared
    // afterwards, so a later error is not explained as a display left at the transfer speed.
    if (leftAtTransferSpeed_ == RunOutcome::kTimedOut) ExplainTimeOut(ctx_);
    if (leftAtTransferSpeed_ == RunOutcome::kPortLost) ExplainPortLost(ctx_);
    leftAtTransferSpeed_ = RunOutcome::kNone;
    return ID_OK;
  }
  return ctx_.messages->ShowMessageBox(text, flags);
}

// tries_ is left as it is, because it counts over several runs, while rowsStarted_ starts empty
// for each run.
void CliDownloadHost::RunStarted(const RunOverview& run) {
  run_ = run;
  item_.clear();
  count_.clear();
  max_ = 100;
  pos_ = 0;
  started_ = Clock::now();
  runDoneBytes_ = 0;
  counting_ = true;
  rowResults_.clear();
  rowsStarted_.clear();
  // No percentage is -1, so the next Draw cannot take its line for one already shown.
  drawnPercent_ = -1;
}

void CliDownloadHost::BusyEnded() {
  FinishItemLine();
  counting_ = false;
}

void CliDownloadHost::ProgressChanged(const BlockProgress& progress) {
  pos_ = ProgressPosition(progress);
  bytesWritten_ = progress.bytesSent;
  lastBlockAt_ = Clock::now();
  Draw(false);
  // The last block is reported whatever the time since the previous event, so a script sees the
  // item reach its full size.
  const bool last = progress.bytesSent >= itemBytes_;
  if (last ||
      std::chrono::duration<double>(lastBlockAt_ - lastEventAt_).count() >= kProgressEventSeconds) {
    EmitProgress(progress.bytesSent);
  }
}

void CliDownloadHost::EmitProgress(int64_t bytes) {
  // Skips a byte count already reported, such as a repeated final block. ItemStarted sets
  // eventBytes_ to -1 so that the opening event with 0 bytes still goes out.
  if (!JsonOutput(ctx_) || bytes == eventBytes_) return;
  lastEventAt_ = Clock::now();
  eventBytes_ = bytes;
  const double seconds = std::chrono::duration<double>(lastEventAt_ - itemStarted_).count();
  // Bytes per second here, unlike the kB/s of the text lines. With 40000 of 100000 bytes sent in 4
  // s the rate is 10000 and eta_s is 6; while the rate is 0, eta_s stays null.
  const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0.0;
  EventMembers event = {{"item", itemName_},        {"row", itemRow_}, {"index", itemIndex_},
                        {"count", itemCount_},      {"bytes", bytes},  {"of", itemBytes_},
                        {"rate", std::round(rate)}, {"eta_s", nullptr}};
  if (rate > 0)
    event["eta_s"] = std::round(static_cast<double>(itemBytes_ - bytes) / rate * 10) / 10;
  EmitEvent(ctx_, "progress", event);
}

void CliDownloadHost::ItemStarted(const ItemStart& item) {
  // Must come before the fields below are overwritten: it still needs the previous item's bytes,
  // times and itemEnded_.
  FinishItemLine();
  max_ = ProgressMaximum(item.itemBytes);
  item_ = ItemStatusText(item);
  count_ = ItemCountText(item);
  pos_ = 0;
  itemBytes_ = item.itemBytes;
  bytesWritten_ = 0;
  itemEnded_ = false;
  itemStarted_ = lastBlockAt_ = Clock::now();
  drawnPercent_ = -1;
  // A row counts once per run however often it starts in it. A row started in a first run and
  // again in a second has 2 tries.
  if (rowsStarted_.insert(item.row).second) ++tries_[item.row];
  Draw(true);
  itemName_ = item.name;
  itemRow_ = item.row;
  itemIndex_ = item.index;
  itemCount_ = item.count;
  eventBytes_ = -1;
  EmitProgress(0);
}

int CliDownloadHost::Tries(int row) const {
  const auto it = tries_.find(row);
  return it == tries_.end() ? 0 : it->second;
}

void CliDownloadHost::ItemEnded(const ItemEnd& item) {
  // An item cut off with its port has no "wrote" line: what reached the
  // display is unknown.
  itemEnded_ = !item.cutOff;
  rowResults_[item.row] = item.result;
  // Sent before FinishItemLine, which empties item_: the byte count is given when this row is the
  // open item, and is 0 for a row that ended without being started.
  EmitEvent(ctx_, "item_end",
            {{"item", item.name},
             {"row", item.row},
             {"result", ResultName(item.result)},
             {"reason", item.reason},
             {"cut_off", item.cutOff},
             {"bytes", item.row == itemRow_ && !item_.empty() ? bytesWritten_ : int64_t{0}}});
  const std::optional<RunLogLine> line = ItemLogLine(item);
  // Without a log line the item stays open here; the next call of FinishItemLine closes it, with
  // itemEnded_ already set.
  if (!line) return;
  FinishItemLine();
  // A row not started in this run gets 0, even if earlier runs counted tries for it.
  const int tries = rowsStarted_.count(item.row) != 0 ? Tries(item.row) : 0;
  ctx_.messages->Note((line->failed ? "FAILED " : "") + line->text + TriesSuffix(tries),
                      line->failed ? MessageLevel::kError : MessageLevel::kInfo);
}

void CliDownloadHost::RunFinished(const RunReport& report) {
  // Closes the last item first, so that its bytes are in the totals below.
  FinishItemLine();
  // Read while counting_ is still true; afterwards Seconds returns this stored value and the
  // elapsed time stands still.
  frozenSeconds_ = Seconds();
  counting_ = false;
  const bool leftAtTransferSpeed =
      report.outcome == RunOutcome::kTimedOut || report.outcome == RunOutcome::kPortLost;
  leftAtTransferSpeed_ = leftAtTransferSpeed ? report.outcome : RunOutcome::kNone;
  // A run the user stopped ends with the note of what was done to the line.
  if (itemsWritten_ > 0 && report.outcome != RunOutcome::kStopped) {
    // Measured from the start of the run, pauses included, so this rate can be below those of the
    // single items: 120000 bytes in 15 s give 8.0 kB/s.
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    std::ostringstream line;
    line << "total: wrote " << runBytes_ << " bytes in " << itemsWritten_
         << (itemsWritten_ == 1 ? " item" : " items") << " in " << FixedText(seconds, 2) << " s ("
         << FixedText(Rate(runBytes_, seconds), 1) << " kB/s)";
    ctx_.messages->Info(line.str());
  }
  EmitEvent(
      ctx_, "run_end",
      {{"outcome", OutcomeName(report.outcome)},
       {"succeeded", report.succeeded},
       {"failed", report.failed},
       {"bytes", runBytes_},
       {"seconds",
        std::round(std::chrono::duration<double>(Clock::now() - started_).count() * 100) / 100}});
  // The totals are reset here and not in RunStarted, so they must be cleared after the event above
  // has used them.
  itemsWritten_ = 0;
  runBytes_ = 0;
  itemRow_ = 0;
}

int CliDownloadHost::Percent() const {
  if (max_ <= 0) return 0;
  // The product is formed in long long so that a large position does not overflow, and the result
  // is held within 0 to 100.
  return static_cast<int>(std::clamp<long long>(100LL * pos_ / max_, 0, 100));
}

long CliDownloadHost::Seconds() const {
  if (!counting_) return frozenSeconds_;
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count());
}

int64_t CliDownloadHost::BytesSent() const { return ItemBytesSent(pos_, itemBytes_); }

// With 25000 of 100000 bytes sent in 5 s the rate is 5.0 kB/s and 75000 / 5000 gives "15s left",
// cut to whole seconds. At rate 0 no time left is given, which also avoids dividing by zero.
void CliDownloadHost::AddThroughput(ProgressFields& fields) const {
  if (itemBytes_ <= 0) return;
  const int64_t sent = BytesSent();
  const double seconds = std::chrono::duration<double>(Clock::now() - itemStarted_).count();
  const double rate = Rate(sent, seconds);
  fields.bytes = std::to_string(sent) + "/" + std::to_string(itemBytes_) + " bytes";
  fields.rate = FixedText(rate, 1) + " kB/s";
  if (rate > 0) {
    fields.itemLeft =
        std::to_string(static_cast<long>((itemBytes_ - sent) / (rate * 1000.0))) + "s left";
  }
}

void CliDownloadHost::AddRunProgress(ProgressFields& fields) const {
  // With a single row the run's figures would repeat the item's, and a size of 0 would be divided
  // by below.
  if (run_.rows < 2 || run_.runBytes <= 0) return;
  const int64_t total = run_.runBytes;
  // Finished items plus the open one, capped at the total: 80000 + 40000 of 200000 bytes show as
  // "run 60%".
  const int64_t done = std::min(runDoneBytes_ + BytesSent(), total);
  fields.run = "run " + std::to_string(done * 100 / total) + "%";
  // The run's own pace, pauses between items included.
  const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
  if (const auto left = RunSecondsLeft(total, done, seconds)) {
    fields.runLeft = DurationText(*left) + " left";
  }
}

void CliDownloadHost::Draw(bool force) {
  if (item_.empty()) return;
  const int percent = Percent();
  const long seconds = Seconds();
  // Plain lines (logs, pipes) only at each tenth passed, and the final state.
  const int shown = terminal_ || force ? percent : percent / kPlainStep * kPlainStep;
  // A terminal line is also redrawn when the second changes. A forced plain line has the exact
  // figure: an item closed at 37% prints 37 after its 30 line, but one already shown at 100% is
  // not printed twice.
  if (shown == drawnPercent_ && (!terminal_ || seconds == drawnSeconds_)) return;
  drawnPercent_ = shown;
  drawnSeconds_ = seconds;
  ProgressFields fields;
  fields.item = item_;
  fields.count = count_;
  fields.percent = shown;
  AddThroughput(fields);
  AddRunProgress(fields);
  fields.elapsed = std::to_string(seconds) + "s";
  std::ostream& out = ctx_.messages->info();
  if (!terminal_) {
    out << PlainProgressLine(fields) << '\n' << std::flush;
    return;
  }
  // Asked at every drawing: the terminal may have been resized.
  out << '\r' << FittedProgressLine(fields, TerminalColumns()) << "\033[K" << std::flush;
  // Tells FinishItemLine that the cursor is still on this line and a line break is due before
  // other text.
  lineShown_ = true;
}

// Does nothing when no item is open, so callers need not know whether another method closed it
// already.
void CliDownloadHost::FinishItemLine() {
  if (item_.empty()) return;
  Draw(true);
  if (lineShown_) ctx_.messages->info() << '\n' << std::flush;
  lineShown_ = false;
  // Added after the drawing above, which would otherwise count this item twice. The full size is
  // taken even for an item that ended early, so the run's percentage moves past it.
  runDoneBytes_ += itemBytes_;
  // What went to the display: an item that ended early did not get it all.
  const int64_t written = bytesWritten_;
  if (written > 0 && itemEnded_) {
    // Timed to the last block: the display's own check after it is not writing.
    const double seconds = std::chrono::duration<double>(lastBlockAt_ - itemStarted_).count();
    ctx_.messages->Info("wrote " + std::to_string(written) + " bytes in " + FixedText(seconds, 2) +
                        " s (" + FixedText(Rate(written, seconds), 1) + " kB/s)");
    runBytes_ += written;
    ++itemsWritten_;
  }
  itemBytes_ = 0;
  itemEnded_ = false;
  item_.clear();
}

}  // namespace lumora
