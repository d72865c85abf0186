// Handlers of the Display Testing and CodePage Setting pages, the brightness
// setting, the welcome-message centring and the restart button. The frames
// and the rules behind them live in the core (display/screen_actions.h).
#include <chrono>
#include <optional>
#include <thread>

#include "common/message_box.h"
#include "display/display_commands.h"
#include "display/screen_actions.h"
#include "form/catalogue_lists.h"
#include "form/main_form.h"
#include "settings/catalogue.h"
#include "settings/display_info_sync.h"
#include "settings/settings_json.h"

namespace lumora {
namespace {

// Said when a handler needs a row of a list that has none (possible after
// loading numbers that no catalogue row carries).
constexpr const char* kChooseCharacterSet = "Choose an InterChar and a CodePage first.";

}  // namespace

void MainForm::btn_TextSendClick() {
  const int row = state_[ControlId::cbb_codepage_test].itemIndex;
  if (!IsRow(row, CodePages.size())) {
    ShowMessageBox(kChooseCodePage, MB_ICONERROR_OK);
    return;
  }
  std::optional<TextPosition> position;
  if (state_[ControlId::chk_PositionAt].checked) {
    position = TextPosition{state_[ControlId::ud_Row].value, state_[ControlId::ud_Column].value};
  }
  ReportFailure(SendTestText(serial_, state_[ControlId::edt_Text].text,
                             CodePages[static_cast<size_t>(row)].CodePageName, position));
}

void MainForm::btn_ClearDisplayClick() { ReportFailure(ClearDisplay(serial_)); }

void MainForm::btn_textText_centerClick() {
  state_.SetText(ControlId::edt_Text, CenterTestText(state_[ControlId::edt_Text].text));
  edt_TextChange();
}

void MainForm::edt_TextChange() {
  // The service access code reveals the Download File page for the rest of the run.
  if (!tool_.service_code.empty() &&
      state_[ControlId::edt_Text].text == Utf8ToText(tool_.service_code)) {
    state_.SetVisible(ControlId::tsDownloadFile, true);
  }
}

void MainForm::actCodePageTestExecute(int tag) { ReportFailure(SendTestPattern(serial_, tag)); }

void MainForm::btn_DownloadCodePageClick() {
  const int interRow = state_[ControlId::rg_Down_InterChar].itemIndex;
  const int pageRow = state_[ControlId::rg_Down_CodePage].itemIndex;
  if (!IsRow(interRow, InterChars.size()) || !IsRow(pageRow, CodePages.size())) {
    ShowMessageBox(kChooseCharacterSet, MB_ICONERROR_OK);
    return;
  }
  const TCodePages& page = CodePages[static_cast<size_t>(pageRow)];
  CharacterSetChoice choice;
  choice.interCharNo = static_cast<uint8_t>(InterChars[static_cast<size_t>(interRow)].InterCharNo);
  choice.codePageNoOld = static_cast<uint8_t>(page.CodePageNoOld);
  choice.codePageNoNew = static_cast<uint8_t>(page.CodePageNoNew);
  CharacterSetOutcome outcome;
  if (const OpResult sent =
          SendCharacterSet(serial_, choice, state_[ControlId::cbb_ver].itemIndex, outcome);
      !sent) {
    ReportFailure(sent);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kCharacterSetSuccessDelayMs));
  ShowMessageBox(kCharacterSetSuccessText, MB_ICONINFORMATION_OK);
}

void MainForm::btn_brightness_setClick() {
  DisplayInfoChange(displayInfo_, controls_);
  ReportFailure(SetBrightness(serial_, displayInfo_.back_light_set));
}

void MainForm::btn_welText_centerClick() {
  controls_.edt_line1 = CenterWelcomeLine1(controls_.edt_line1);
  controls_.edt_line2 = CenterWelcomeLine2(controls_.edt_line2);
  ShowSettingsControls();
}

void MainForm::btn_RestartDisplayClick() {
  const OpResult restarted = RestartDisplay(serial_);
  ReportFailure(restarted);
  if (restarted) DisplayRestarted();
}

}  // namespace lumora
