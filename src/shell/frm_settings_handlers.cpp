// Handlers of the basic settings: download to the display, defaults, and the
// settings files. The record, its JSON form and the files are the core's
// (settings/); the window offers the dialogs and shows the outcome.
#include <QFileInfo>

#include "common/version.h"
#include "display/download_basic_set.h"
#include "settings/display_info_sync.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"
#include "settings/unlisted_setting.h"
#include "shell/frm_lumora_main.h"
#include "ui_frm_lumora_main.h"

namespace lumora {
namespace {

const QString kSettingsFilter = QtFileFilter(QStringLiteral("Settings Files(*.ini)|*.ini"));

}  // namespace

void TfrmLumoraMain::btn_DownloadSettingClick() {
  DisplayInfoChange(displayInfo_, controls_);
  // A loaded value that no row carries leaves its list without a selection
  // and stays in the record: sent, it could leave the display unreachable.
  if (const auto unlisted = FindUnlistedSetting(displayInfo_)) {
    dialogs_.ShowMessageBox("Choose a " + std::string(unlisted->kind) + " first.", MB_ICONERROR_OK);
    return;
  }
  std::string err;
  if (DownloadBasicSet(serial_, displayInfo_, err)) {
    dialogs_.ShowMessageBox("Done !", MB_ICONINFORMATION_OK);
  } else {
    dialogs_.ShowMessageBox("Basic Setting Failed, " + err, MB_ICONERROR_OK);
  }
}

void TfrmLumoraMain::btn_DefaultClick() { actDefaultSettingExecute(); }

void TfrmLumoraMain::btn_savesettingsClick() {
  DisplayInfoChange(displayInfo_, controls_);
  FileDialogRequest request;
  request.name = QStringLiteral("dlgSave_settings");
  request.filter = kSettingsFilter;
  request.folder = StartFolder(settingsFolder_);
  request.fileName = QString::fromLatin1(kApplicationTitle);
  // The file written carries ".ini" whatever was picked, so the question
  // before replacing is about that name, not the picked one.
  request.confirmOverwrite = false;
  const std::optional<QString> chosen = dialogs_.GetSaveFileName(request);
  if (!chosen) return;
  settingsFolder_ = QFileInfo(*chosen).absolutePath();
  const std::string fileName =
      SettleSettingsFileName(QFileInfo(*chosen).absoluteFilePath().toStdString());
  const QFileInfo written(QString::fromStdString(fileName));
  if (written.exists() &&
      dialogs_.ShowMessageBox(
          written.fileName().toStdString() + " already exists.\nDo you want to replace it?",
          MB_ICONQUESTION_YESNO) != ID_YES) {
    return;
  }
  std::string err;
  const SettingsFileResult result = SaveSettingsFile(fileName, displayInfo_, err);
  dialogs_.ShowMessageBox(result.message, result.icon);
}

void TfrmLumoraMain::btn_loadsettingsClick() {
  // Members the file lacks keep what the window shows now, also on cancel.
  DisplayInfoChange(displayInfo_, controls_);
  FileDialogRequest request;
  request.name = QStringLiteral("dlgOpen_settings");
  request.filter = kSettingsFilter;
  request.folder = StartFolder(settingsFolder_);
  const std::optional<QString> chosen = dialogs_.GetOpenFileName(request);
  if (!chosen) return;
  settingsFolder_ = QFileInfo(*chosen).absolutePath();
  std::string err;
  const SettingsFileResult result =
      LoadSettingsFile(chosen->toStdString(), displayInfo_, controls_, err);
  ShowSettingsControls();
  dialogs_.ShowDetailedBox(result.message, result.detail, result.icon);
}

}  // namespace lumora
