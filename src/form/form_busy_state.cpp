// The window's side of a download run: busy state, progress bar, status bar
// panels, the log and the two timers.
#include <string>

#include "download/run_estimate.h"
#include "download/run_texts.h"
#include "form/main_form.h"
#include "form/window_texts.h"

namespace lumora {
namespace {

// The controls the busy state disables. btn_Exit is not among them: the
// program can always be closed.
constexpr ControlId kBusyControls[] = {
    ControlId::PageControl1,     ControlId::grp_Settings,     ControlId::btn_Default,
    ControlId::btn_loadsettings, ControlId::btn_savesettings, ControlId::btn_RestartDisplay,
};

std::string Baud(int baud) { return std::to_string(baud); }

}  // namespace

// Disabling PageControl1 also locks whatever it holds, because ShownEnabled follows a control's
// parents; the held controls keep their own flags unchanged.
void MainForm::actBtnDisableExecute() {
  for (ControlId id : kBusyControls) state_.SetEnabled(id, false);
  state_.SetBusy(true);
}

// Sets a flat true instead of restoring earlier states, so a control added to kBusyControls that
// was disabled for another reason would come back enabled.
void MainForm::actBtnEnableExecute() {
  for (ControlId id : kBusyControls) state_.SetEnabled(id, true);
  state_.SetBusy(false);
}

void MainForm::StartProgress(const std::string& text, int max, int clearLog) {
  state_.SetStatusPanel(1, Utf8ToText(text));
  state_.SetStatusPanel(2, Text());
  state_.SetStatusPanel(3, Text());
  state_.SetFwait(0);
  view_.StartTimer(FormTimer::tmr1, kSecondsTimerMs);
  state_.SetProgress(max, 0);
  state_.SetProgressText(Text());
  state_.SetVisible(ControlId::cxProgressBar1, true);
  if (clearLog == 1) state_.ClearLog();
  PaintNow();
}

void MainForm::StopProgress() {
  view_.StopTimer(FormTimer::tmr1);
  for (int panel = 1; panel < 4; ++panel) state_.SetStatusPanel(panel, Text());
  state_.SetProgress(state_.ProgressMax(), 0);
  state_.SetProgressText(Text());
  state_.SetVisible(ControlId::cxProgressBar1, false);
}

void MainForm::SetProgressPos(int value) {
  state_.SetProgress(state_.ProgressMax(), value);
  PaintNow();
}

void MainForm::SetProgressMax(int value) {
  state_.SetProgress(value, state_.ProgressPos());
  PaintNow();
}

void MainForm::ShowStatusTexts(const std::string& text1, const std::string& text2) {
  state_.SetStatusPanel(1, Utf8ToText(text1));
  state_.SetStatusPanel(2, Utf8ToText(text2));
  PaintNow();
}

void MainForm::ShowLogOnRichEdit(const std::string& text, bool error) {
  state_.AddLogLine(Utf8ToText(text), error, std::chrono::system_clock::now());
}

void MainForm::StopSecondsCounter() { view_.StopTimer(FormTimer::tmr1); }

void MainForm::RunStarted(const RunOverview& run) {
  runStarted_ = std::chrono::steady_clock::now();
  run_ = run;
  runBaud_ = serial_.SelectedBaud;
  runPassedBytes_ = 0;
  itemBytes_ = 0;
  StartProgress("", 100, 1);
  // After the log's clearing, so the run's log starts with it.
  if (const auto timer = serial_.AdapterLatencyTimer(serial_.SelectedPort)) {
    ShowLogOnRichEdit(LatencyTimerNoteText(*timer, serial_.LanguageId), false);
  }
  actBtnDisableExecute();
  NoteRunForRetry();
}

void MainForm::ItemStarted(const ItemStart& item) {
  runPassedBytes_ += itemBytes_;
  itemBytes_ = item.itemBytes;
  NoteItemStartForRetry(item);
  SetProgressMax(ProgressMaximum(item.itemBytes));
  ShowStatusTexts(ItemStatusText(item), ItemCountText(item));
}

void MainForm::ProgressChanged(const BlockProgress& progress) {
  ShowRunTimeLeft(progress);
  SetProgressPos(ProgressPosition(progress));
}

void MainForm::ShowRunTimeLeft(const BlockProgress& progress) {
  if (run_.rows < 2) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - runStarted_).count();
  const auto left = RunSecondsLeft(
      run_.runBytes, runPassedBytes_ + ItemBytesSent(ProgressPosition(progress), itemBytes_),
      seconds);
  if (!left) return;
  // Beside the item's status the time was cut off in the 200-pixel panel
  // ("...0s lef"); the progress bar has room for it.
  state_.SetProgressText(Utf8ToText(DurationText(*left) + " left in the run"));
}

void MainForm::ItemEnded(const ItemEnd& item) {
  NoteItemEndForRetry(item);
  if (const std::optional<RunLogLine> line = ItemLogLine(item)) {
    ShowLogOnRichEdit(line->text + RetryTriesSuffix(item.row), line->failed);
  }
}

void MainForm::RunFinished(const RunReport& report) {
  StopSecondsCounter();
  // A run that timed out or lost its port left the display at the transfer
  // speed. Its own speed is the one the run found it at (it answered the
  // device check there), which the settings page need not show: its
  // settings may never have been sent.
  displayOwnBaud_.reset();
  if (report.outcome == RunOutcome::kTimedOut || report.outcome == RunOutcome::kPortLost) {
    displayOwnBaud_ = runBaud_;
  }
  // A stopped run shows no message of its own.
  runEnding_ = RunEnding{report.outcome, false, report.outcome == RunOutcome::kStopped};
}

void MainForm::DisplayRestarted() {
  // Only a restart at the transfer speed reaches a display a run left there;
  // it comes back at its own speed, where the chosen one no longer reaches it.
  if (!displayOwnBaud_ || serial_.SelectedBaud != kTransferBaud) return;
  const int own = *displayOwnBaud_;
  displayOwnBaud_.reset();
  ShowLogOnRichEdit("The display restarted and is back at its own speed, " + Baud(own) +
                        " baud: " + (own == serial_.SelectedBaud ? "keep " : "choose ") +
                        Baud(own) + " as the Baud Rate to reach it.",
                    false);
}

void MainForm::BusyEnded() {
  actBtnEnableExecute();
  StopProgress();
  OfferRetry();
  if (runEnding_) runEnding_->busyOver = true;
  EndRunOnceShown();
}

void MainForm::RestartReplyTimer(int intervalMs) {
  view_.StartTimer(FormTimer::timOut, intervalMs);
}

void MainForm::StopReplyTimer() { view_.StopTimer(FormTimer::timOut); }

void MainForm::tmr1Timer() {
  state_.SetFwait(state_.Fwait() + 1);
  state_.SetStatusPanel(3, Utf8ToText(std::to_string(state_.Fwait()) + "s"));
}

void MainForm::timOutTimer() {
  // The toolkit repeats a timer until it is stopped, so this makes timOut fire once per start.
  // Stopping it before the engine call also keeps a RestartReplyTimer made during that call in
  // force.
  view_.StopTimer(FormTimer::timOut);
  engine_->timOutTimer();
}

}  // namespace lumora
