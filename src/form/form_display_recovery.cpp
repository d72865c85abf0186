// The end of a run in the window: a display the run left at 115200 brought
// back when the person agrees, and the log's last line saying where the
// display stands.
#include <string>
#include <utility>

#include "download/display_recovery.h"
#include "download/flash_catalogue.h"
#include "form/main_form.h"

namespace lumora {
namespace {

constexpr const char* kBringBackQuestion =
    "The display is probably still at 115200 baud. Bring it back now?";

// The hand steps that reach a display left at the transfer speed, after why
// the run left it there: what the person does after a No.
std::string HandRecoveryLine(RunOutcome outcome) {
  const std::string why = outcome == RunOutcome::kPortLost
                              ? "The serial port was lost and the display"
                              : "The display stopped answering and";
  const std::string transfer = std::to_string(kTransferBaud);
  return why + " is probably still at " + transfer + " baud: choose " + transfer +
         " as the Baud Rate and press Restart Display to bring it back to its own speed.";
}

}  // namespace

void MainForm::RunMessageShown() {
  if (!runEnding_ || runEnding_->messageShown) return;
  runEnding_->messageShown = true;
  EndRunOnceShown();
}

void MainForm::EndRunOnceShown() {
  // The run's message comes before or after its busy state ends, by how it
  // ended: the display is asked only once both are over.
  if (!runEnding_ || !runEnding_->busyOver || !runEnding_->messageShown) return;
  const RunOutcome outcome = runEnding_->outcome;
  runEnding_.reset();
  AfterRunEnded(outcome);
}

void MainForm::AfterRunEnded(RunOutcome outcome) {
  const std::optional<std::optional<int>> firmwareBefore = std::exchange(firmwareBefore_, {});
  if (firmwareBefore && outcome == RunOutcome::kDone && engine_->Run().Statistics_S == 1) {
    ShowNewFirmware(*firmwareBefore);
    return;
  }
  if (outcome != RunOutcome::kTimedOut && outcome != RunOutcome::kPortLost) {
    ShowLogOnRichEdit(StandingLine(ReadDisplayStanding(serial_, serial_.SelectedBaud)), false);
    return;
  }
  if (ShowMessageBox(kBringBackQuestion, MB_ICONQUESTION_YESNO) != ID_YES) {
    ShowLogOnRichEdit(HandRecoveryLine(outcome), false);
    return;
  }
  BringDisplayBackNow();
}

void MainForm::BringDisplayBackNow() {
  const int own = displayOwnBaud_.value_or(serial_.SelectedBaud);
  actBtnDisableExecute();
  StartProgress("Bringing the display back", 100, 0);
  const DisplayStanding standing = BringDisplayBack(serial_, own, [this](const std::string& step) {
    ShowLogOnRichEdit(step, false);
    PaintNow();
  });
  if (standing.answered) displayOwnBaud_.reset();
  ShowLogOnRichEdit(StandingLine(standing), !standing.answered);
  StopProgress();
  actBtnEnableExecute();
}

void MainForm::ReadFirmwareBefore(int row) {
  firmwareBefore_.reset();
  if (row != kFirmwareRow) return;
  const DisplayStanding before = ReadDisplayStanding(serial_, serial_.SelectedBaud);
  firmwareBefore_ = before.answered ? std::optional<int>(before.version) : std::nullopt;
}

void MainForm::ShowNewFirmware(std::optional<int> before) {
  actBtnDisableExecute();
  StartProgress("Waiting for the new firmware", 100, 0);
  const DisplayStanding after =
      AwaitNewFirmware(serial_, serial_.SelectedBaud, before, [this](const std::string& line) {
        ShowLogOnRichEdit(line, false);
        PaintNow();
      });
  ShowLogOnRichEdit(StandingLine(after), !after.answered);
  StopProgress();
  actBtnEnableExecute();
}

}  // namespace lumora
