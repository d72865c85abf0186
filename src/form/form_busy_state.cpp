// The window's side of a download run: busy state, progress bar, status bar
// panels, the log and the two timers.
#include <string>

#include "download/run_estimate.h"
#include "form/main_form.h"

namespace lumora {
namespace {

// The controls the busy state disables. btn_Exit is not among them: the
// program can always be closed.
constexpr ControlId kBusyControls[] = {
    ControlId::PageControl1,     ControlId::grp_Settings,     ControlId::btn_Default,
    ControlId::btn_loadsettings, ControlId::btn_savesettings, ControlId::btn_RestartDisplay,
};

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
  // The count goes back to 0 before the timer starts, so the first tick of tmr1 shows "1s"; until
  // then panel 3 stays empty.
  state_.SetFwait(0);
  view_.StartTimer(FormTimer::tmr1, kSecondsTimerMs);
  state_.SetProgress(max, 0);
  state_.SetVisible(ControlId::cxProgressBar1, true);
  if (clearLog == 1) state_.ClearLog();
  PaintNow();
}

void MainForm::StopProgress() {
  view_.StopTimer(FormTimer::tmr1);
  for (int panel = 1; panel < 4; ++panel) state_.SetStatusPanel(panel, Text());
  state_.SetProgress(state_.ProgressMax(), 0);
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
  state_.AddLogLine(Utf8ToText(text), error);
}

void MainForm::StopSecondsCounter() { view_.StopTimer(FormTimer::tmr1); }

void MainForm::RunStarted() {
  runStarted_ = std::chrono::steady_clock::now();
  runPassedBytes_ = 0;
  itemBytes_ = 0;
  StartProgress("", 100, 1);
  actBtnDisableExecute();
}

void MainForm::ItemStarted(const std::string& status, const std::string& count, int progressMax) {
  // Must come before the next line, while itemBytes_ still holds the previous item's length. With
  // items of 1000 and 500 bytes, the first start adds 0 and the second adds 1000, leaving 500 as
  // the current item.
  runPassedBytes_ += itemBytes_;
  itemBytes_ = engine_->Run().FileLen;
  itemStatus_ = status;
  SetProgressMax(progressMax);
  ShowStatusTexts(status, count);
}

void MainForm::ProgressChanged(int position) {
  // The estimate is written first so that the paint inside SetProgressPos covers the new time and
  // the new position together.
  ShowRunTimeLeft(position);
  SetProgressPos(position);
}

void MainForm::ShowRunTimeLeft(int position) {
  const DownloadRunState& run = engine_->Run();
  if (run.DownTotal < 2) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - runStarted_).count();
  // Bytes done are those of the earlier items plus the sent part of the current one: 1000 passed
  // and 250 sent count as 1250 of RunBytes.
  const auto left =
      RunSecondsLeft(run.RunBytes, runPassedBytes_ + ItemBytesSent(position, itemBytes_), seconds);
  if (!left) return;
  // Built from the saved itemStatus_, not from the panel's text, so each new time replaces the
  // last one instead of being appended to it.
  state_.SetStatusPanel(1, Utf8ToText(itemStatus_ + ", " + DurationText(*left) + " left"));
}

void MainForm::LogLine(const std::string& text, bool failed) { ShowLogOnRichEdit(text, failed); }

void MainForm::RunFinished(const RunReport& report) {
  StopSecondsCounter();
  // The run left the display at the transfer speed; say how to reach it again.
  if (report.outcome == RunOutcome::kTimedOut) {
    ShowLogOnRichEdit("The display stopped answering and is probably still at " +
                          std::to_string(kTransferBaud) + " baud: choose " +
                          std::to_string(kTransferBaud) +
                          " as the Baud Rate and press Restart Display to bring it back to "
                          "its own speed.",
                      false);
  }
}

void MainForm::BusyEnded() {
  actBtnEnableExecute();
  StopProgress();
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
