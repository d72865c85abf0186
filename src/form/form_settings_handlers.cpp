// Handlers of the basic settings: download to the display, defaults, and the
// settings files. The record, its JSON form and the files are the core's
// (settings/); the form asks for the files and shows the outcome.
#include "common/message_box.h"
#include "common/version.h"
#include "form/chosen_paths.h"
#include "form/main_form.h"
#include "settings/display_info_sync.h"
#include "settings/download_basic_set.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"
#include "settings/settings_text_notes.h"
#include "settings/unlisted_setting.h"

namespace lumora {
namespace {

constexpr const char* kSettingsFilter = "Settings Files(*.ini)|*.ini";

}  // namespace

void MainForm::actDefaultSettingExecute() { LoadDefaultSettings(displayInfo_, controls_); }

void MainForm::btn_DownloadSettingClick() {
  DisplayInfoChange(displayInfo_, controls_);
  // A loaded value that no row carries leaves its list without a selection
  // and stays in the record: sent, it could leave the display unreachable.
  if (const auto unlisted = FindUnlistedSetting(displayInfo_)) {
    ShowMessageBox("Choose a " + std::string(unlisted->kind) + " first.", MB_ICONERROR_OK);
    return;
  }
  const std::string overflow = WelcomeLinesOverflow(displayInfo_.wel_mess1, displayInfo_.wel_mess2,
                                                    kLine1MaxLength, kLine2MaxLength);
  if (!overflow.empty()) {
    ShowMessageBox("Basic Setting Failed, " + overflow + ".", MB_ICONERROR_OK);
    return;
  }
  // A line typed elsewhere in UTF-8 (a hand-edited file) reaches the display
  // as other characters; it goes out only when the person says so.
  for (const int line : Utf8WelcomeLines(displayInfo_.wel_mess1, displayInfo_.wel_mess2)) {
    if (ShowMessageBox(Utf8WelcomeLineQuestion(line), MB_ICONQUESTION_YESNO) != ID_YES) return;
  }
  OpResult sent = DownloadBasicSet(serial_, displayInfo_);
  if (sent) {
    ShowMessageBox("Done !", MB_ICONINFORMATION_OK);
  } else {
    sent.error = "Basic Setting Failed, " + sent.error;
    ReportFailure(sent);
  }
}

void MainForm::btn_DefaultClick() { actDefaultSettingExecute(); }

void MainForm::btn_savesettingsClick() {
  DisplayInfoChange(displayInfo_, controls_);
  FileDialogRequest request = OpenFileRequest("dlgSave_settings", kSettingsFilter);
  request.fileName = kApplicationTitle;
  request.save = true;
  // The file written carries ".ini" whatever was picked, so the question
  // before replacing is about that name, not the picked one.
  request.confirmOverwrite = false;
  const std::optional<std::string> chosen = ChooseFileIn(request, settingsFolder_);
  if (!chosen) return;
  const std::string fileName = SettleSettingsFileName(FullPath(*chosen));
  if (FileExists(fileName) &&
      ShowMessageBox(FileNameOf(fileName) + " already exists.\nDo you want to replace it?",
                     MB_ICONQUESTION_YESNO) != ID_YES) {
    return;
  }
  std::string err;
  const SettingsFileResult result = SaveSettingsFile(fileName, displayInfo_, err);
  ShowMessageBox(result.message, result.icon);
}

void MainForm::btn_loadsettingsClick() {
  // Members the file lacks keep what the window shows now, also on cancel.
  DisplayInfoChange(displayInfo_, controls_);
  const std::optional<std::string> chosen =
      ChooseFileIn(OpenFileRequest("dlgOpen_settings", kSettingsFilter), settingsFolder_);
  if (!chosen) return;
  std::string err;
  const SettingsFileResult result = LoadSettingsFile(*chosen, displayInfo_, controls_, err);
  ShowSettingsControls();
  // The fixed message stays; what the file holds that the display will not
  // take as meant is listed below it, and the box then warns.
  std::string detail = result.detail;
  for (const std::string& warning : result.warnings) {
    detail += (detail.empty() ? "" : "\n") + warning;
  }
  Box(kApplicationTitle, result.message, detail,
      result.warnings.empty() ? result.icon : MB_ICONWARNING_OK);
}

}  // namespace lumora
