// The window's side of a download run: busy state, progress bar, status bar
// panels, the log and the two timers.
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>

#include "shell/frm_lumora_main.h"
#include "ui_frm_lumora_main.h"

namespace lumora {
namespace {

const QColor kErrorLineColour(0xFF, 0x00, 0x00);

}  // namespace

// Creates the panels in the order they appear from left to right. Slot 0 of statusPanels_ is not
// filled here, because panel 0 holds the bar and no label, so the loops over the label panels
// start at 1.
void TfrmLumoraMain::BuildStatusBar() {
  QStatusBar* bar = ui->StatusBar1;
  bar->setFixedHeight(kStatusBarHeight);
  bar->setSizeGripEnabled(false);
  // Panel 0 keeps its width whether the progress bar shows or not; the bar
  // fills it (its width less 2, its full height).
  statusPanel0_ = new QWidget(bar);
  statusPanel0_->setObjectName("StatusBar1_panel0");
  statusPanel0_->setFixedWidth(kStatusPanelWidths[0]);
  auto* layout = new QHBoxLayout(statusPanel0_);
  layout->setContentsMargins(0, 0, 2, 0);
  cxProgressBar1 = new QProgressBar(statusPanel0_);
  cxProgressBar1->setObjectName("cxProgressBar1");
  cxProgressBar1->setTextVisible(false);
  layout->addWidget(cxProgressBar1);
  bar->addWidget(statusPanel0_);
  for (int panel = 1; panel < 4; ++panel) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("StatusBar1_panel%1").arg(panel));
    label->setFixedWidth(kStatusPanelWidths[panel]);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    statusPanels_[panel] = label;
    bar->addWidget(label);
  }
}

// Panel 0 has no text of its own, so 0 and numbers outside 1 to 3 give an empty string instead of
// indexing the array.
QString TfrmLumoraMain::StatusPanelText(int panel) const {
  return panel >= 1 && panel < 4 ? statusPanels_[panel]->text() : QString();
}

void TfrmLumoraMain::RepaintNow() {
  // The window's thread stays busy during a run; paint now, not later.
  repaint();
}

// Disabling and enabling both walk this one list, so a control added here is locked and released
// together with the rest.
std::array<QWidget*, 6> TfrmLumoraMain::BusyControls() const {
  // btn_Exit is not among them: the program can always be closed.
  return {ui->PageControl1,     ui->grp_Settings,     ui->btn_Default,
          ui->btn_loadsettings, ui->btn_savesettings, ui->btn_RestartDisplay};
}

void TfrmLumoraMain::actBtnDisableExecute() {
  for (QWidget* w : BusyControls()) w->setEnabled(false);
}

// Enabling a container does not enable a child that was disabled on its own, so a button switched
// off by its page's handler stays off after a run.
void TfrmLumoraMain::actBtnEnableExecute() {
  for (QWidget* w : BusyControls()) w->setEnabled(true);
}

// Only a clearLog of exactly 1 empties the log. The seconds panel stays blank until the first
// tick, which shows "1s".
void TfrmLumoraMain::StartProgress(const std::string& text, int max, int clearLog) {
  statusPanels_[1]->setText(QString::fromStdString(text));
  statusPanels_[2]->clear();
  statusPanels_[3]->clear();
  fwait_ = 0;
  tmr1->start();
  cxProgressBar1->setMaximum(max);
  cxProgressBar1->setValue(0);
  cxProgressBar1->show();
  if (clearLog == 1) ui->redt_log->clear();
  RepaintNow();
}

// Leaves fwait_ as it is, since StartProgress zeroes it before the next count.
void TfrmLumoraMain::StopProgress() {
  tmr1->stop();
  for (int panel = 1; panel < 4; ++panel) statusPanels_[panel]->clear();
  cxProgressBar1->setValue(0);
  cxProgressBar1->hide();
}

// Qt ignores a value outside the bar's range: with a maximum of 100, position 150 leaves the bar
// where it was. The maximum for an item therefore has to be set before its positions arrive.
void TfrmLumoraMain::SetProgressPos(int value) {
  cxProgressBar1->setValue(value);
  RepaintNow();
}

void TfrmLumoraMain::SetProgressMax(int value) {
  cxProgressBar1->setMaximum(value);
  RepaintNow();
}

void TfrmLumoraMain::ShowStatusTexts(const std::string& text1, const std::string& text2) {
  statusPanels_[1]->setText(QString::fromStdString(text1));
  statusPanels_[2]->setText(QString::fromStdString(text2));
  RepaintNow();
}

// Writes through a cursor of its own, so the text cursor and selection in the log widget are not
// used. A new block is opened before each line unless the document is empty, which avoids a blank
// first line.
void TfrmLumoraMain::ShowLogOnRichEdit(const std::string& text, bool error) {
  QTextCursor cursor(ui->redt_log->document());
  cursor.movePosition(QTextCursor::End);
  if (!ui->redt_log->document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  // The colour is given for normal lines too; text inserted without a format would take over the
  // red of an error line before it.
  format.setForeground(error ? QBrush(kErrorLineColour)
                             : ui->redt_log->palette().brush(QPalette::Text));
  cursor.insertText(QString::fromStdString(text), format);
  QScrollBar* scroll = ui->redt_log->verticalScrollBar();
  scroll->setValue(scroll->maximum());
}

void TfrmLumoraMain::StopSecondsCounter() { tmr1->stop(); }

// The maximum of 100 holds only until ItemStarted gives the real one.
void TfrmLumoraMain::RunStarted() {
  StartProgress("", 100, 1);
  actBtnDisableExecute();
}

void TfrmLumoraMain::ItemStarted(const std::string& status, const std::string& count,
                                 int progressMax) {
  SetProgressMax(progressMax);
  ShowStatusTexts(status, count);
}

void TfrmLumoraMain::ProgressChanged(int position) { SetProgressPos(position); }

void TfrmLumoraMain::LogLine(const std::string& text, bool failed) {
  ShowLogOnRichEdit(text, failed);
}

// Stops only the seconds, so the texts and the bar stay readable until BusyEnded clears them.
void TfrmLumoraMain::RunFinished(const RunReport& /*report*/) { StopSecondsCounter(); }

void TfrmLumoraMain::BusyEnded() {
  actBtnEnableExecute();
  StopProgress();
}

// Each call starts the full interval again, so time already waited does not count.
void TfrmLumoraMain::RestartReplyTimer(int intervalMs) {
  timOut->stop();
  timOut->setInterval(intervalMs);
  timOut->start();
}

void TfrmLumoraMain::StopReplyTimer() { timOut->stop(); }

// The queued call runs fn later from the event loop of the window's thread, even when the caller
// is on that thread already.
void TfrmLumoraMain::PostToOwner(std::function<void()> fn) {
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TfrmLumoraMain::tmr1Timer() {
  ++fwait_;
  statusPanels_[3]->setText(QStringLiteral("%1s").arg(fwait_));
}

// Stopping first makes the timer fire once per wait. Stopping after the engine call would cancel a
// new wait started from inside it.
void TfrmLumoraMain::timOutTimer() {
  timOut->stop();
  engine_->timOutTimer();
}

}  // namespace lumora
