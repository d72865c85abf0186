// Handlers of the Display Testing and CodePage Setting pages, the brightness
// setting, the welcome-message centring and the restart button. The frames
// and the rules behind them live in the core (display/screen_actions.h).
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <chrono>
#include <thread>

#include "display/display_commands.h"
#include "display/screen_actions.h"
#include "settings/catalogue.h"
#include "settings/display_info_sync.h"
#include "settings/settings_json.h"
#include "shell/frm_lumora_main.h"
#include "shell/radio_group_box.h"
#include "ui_frm_lumora_main.h"

namespace lumora {
namespace {

// Said when a handler needs a row of a list that has none (possible after
// loading numbers that no catalogue row carries).
constexpr const char* kChooseCodePage = "Choose a code page first.";
constexpr const char* kChooseCharacterSet = "Choose an InterChar and a CodePage first.";

// Qt reports -1 when nothing is selected, so the sign is tested before the cast. With 5 rows, 0 to
// 4 pass while -1 and 5 are refused.
bool IsRow(int row, size_t rows) { return row >= 0 && static_cast<size_t>(row) < rows; }

}  // namespace

// Needs a listed code page before anything is sent, because the row indexes CodePages directly.
void TfrmLumoraMain::btn_TextSendClick() {
  const int row = ui->cbb_codepage_test->currentIndex();
  if (!IsRow(row, CodePages.size())) {
    dialogs_.ShowMessageBox(kChooseCodePage, MB_ICONERROR_OK);
    return;
  }
  // Stays empty unless the box is ticked, so that SendTestText can tell "no position" from a real
  // row and column.
  std::optional<TextPosition> position;
  if (ui->chk_PositionAt->isChecked()) {
    position = TextPosition{ui->ud_Row->value(), ui->ud_Column->value()};
  }
  std::string err;
  const bool ok = SendTestText(serial_, ui->edt_Text->text().toStdU16String(),
                               CodePages[static_cast<size_t>(row)].CodePageName, position, err);
  ReportFailure(ok, err);
}

void TfrmLumoraMain::btn_ClearDisplayClick() {
  std::string err;
  ReportFailure(ClearDisplay(serial_, err), err);
}

// Changes only the edit's content; sending the centred text takes a separate click.
void TfrmLumoraMain::btn_textText_centerClick() {
  ui->edt_Text->setText(
      QString::fromStdU16String(CenterTestText(ui->edt_Text->text().toStdU16String())));
}

void TfrmLumoraMain::edt_TextChange() {
  // The service access code reveals the Download File page for the rest of the run.
  if (!tool_.service_code.empty() &&
      ui->edt_Text->text() == QString::fromStdString(tool_.service_code)) {
    // The tab is looked up by its page, so the order of the tabs does not matter. Later edits do
    // not hide the page again, since there is no branch for text that differs.
    ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->tsDownloadFile), true);
  }
}

// The test buttons share this handler and differ by their "tag" property. A null sender, or one
// without the property, gives an invalid QVariant, whose toInt() is 0, so pattern 0 is sent.
void TfrmLumoraMain::actCodePageTestExecute(QObject* Sender) {
  const QVariant tag = Sender ? Sender->property("tag") : QVariant();
  std::string err;
  ReportFailure(SendTestPattern(serial_, tag.toInt(), err), err);
}

// Both choices are checked before either is used as an index, so one missing selection stops the
// whole command.
void TfrmLumoraMain::btn_DownloadCodePageClick() {
  const int interRow = ui->rg_Down_InterChar->itemIndex();
  const int pageRow = ui->rg_Down_CodePage->itemIndex();
  if (!IsRow(interRow, InterChars.size()) || !IsRow(pageRow, CodePages.size())) {
    dialogs_.ShowMessageBox(kChooseCharacterSet, MB_ICONERROR_OK);
    return;
  }
  const TCodePages& page = CodePages[static_cast<size_t>(pageRow)];
  CharacterSetChoice choice;
  // The casts to uint8_t keep the low 8 bits, so the catalogue numbers must lie within 0 to 255;
  // 256 would become 0.
  choice.interCharNo = static_cast<uint8_t>(InterChars[static_cast<size_t>(interRow)].InterCharNo);
  choice.codePageNoOld = static_cast<uint8_t>(page.CodePageNoOld);
  choice.codePageNoNew = static_cast<uint8_t>(page.CodePageNoNew);
  CharacterSetOutcome outcome;
  std::string err;
  // The version list's index is passed on unchecked and can be -1 when nothing is selected. Of the
  // results only err is used here; outcome is filled for the call and then dropped.
  if (!SendCharacterSet(serial_, choice, ui->cbb_ver->currentIndex(), outcome, err)) {
    dialogs_.ShowMessageBox(err, MB_ICONERROR_OK);
    return;
  }
  // This sleeps on the window's thread, so the window neither paints nor takes input until the
  // message appears. A failure returns earlier and is shown without the delay.
  std::this_thread::sleep_for(std::chrono::milliseconds(kCharacterSetSuccessDelayMs));
  dialogs_.ShowMessageBox(kCharacterSetSuccessText, MB_ICONINFORMATION_OK);
}

// DisplayInfoChange has to run first, because the brightness sent is read from displayInfo_ and
// not from the widget.
void TfrmLumoraMain::btn_brightness_setClick() {
  DisplayInfoChange(displayInfo_, controls_);
  std::string err;
  ReportFailure(SetBrightness(serial_, displayInfo_.back_light_set, err), err);
}

// Works on the copies in controls_, so the widgets show the centred lines only after
// ShowSettingsControls. Each line has its own centring function.
void TfrmLumoraMain::btn_welText_centerClick() {
  controls_.edt_line1 = CenterWelcomeLine1(controls_.edt_line1);
  controls_.edt_line2 = CenterWelcomeLine2(controls_.edt_line2);
  ShowSettingsControls();
}

// Sends the restart at once, without asking for confirmation.
void TfrmLumoraMain::btn_RestartDisplayClick() {
  std::string err;
  ReportFailure(RestartDisplay(serial_, err), err);
}

}  // namespace lumora
