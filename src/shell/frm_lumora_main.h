#pragma once
// The main window: a thin shell over the core. Its handlers read the controls,
// call the core's operations and show the outcome; the busy state, progress,
// status bar, log and timers are the window's side of a download run (it
// observes the run, shows its messages and is the run's owner thread).
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/tool_settings.h"
#include "download/download_engine.h"
#include "download/download_observer.h"
#include "download/owner_thread.h"
#include "form/control_table.h"
#include "serial/serial_context.h"
#include "settings/display_info.h"
#include "settings/settings_controls.h"
#include "shell/shell_dialogs.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace Ui {
class TfrmLumoraMain;
}

namespace lumora {

class RadioGroupBox;

class TfrmLumoraMain : public QMainWindow,
                       public MessageBoxes,
                       public DownloadObserver,
                       public OwnerThread {
  Q_OBJECT

 public:
  // languageId decides the window's language (2052 Chinese); the program
  // passes SystemLanguageId(), tests choose. tool holds the service access
  // code and the reply time-out.
  TfrmLumoraMain(ShellDialogs& dialogs, const ToolSettings& tool, uint32_t languageId,
                 QWidget* parent = nullptr);
  ~TfrmLumoraMain() override;

  // ---- State the core and the tests read --------------------------------
  SerialContext& Serial() { return serial_; }
  const TDisplayInfo& DisplayInfo() const { return displayInfo_; }
  const SettingsControls& Controls() const { return controls_; }
  const DownloadEngine& Engine() const { return *engine_; }
  QString StatusPanelText(int panel) const;
  int Fwait() const { return fwait_; }
  RadioGroupBox* RadioGroup(const char* name) const;

  // ---- The run's messages, events and owner thread ----------------------
  int ShowMessageBox(const std::string& text, int flags) override;
  void RunStarted() override;
  void ItemStarted(const std::string& status, const std::string& count, int progressMax) override;
  void ProgressChanged(int position) override;
  void LogLine(const std::string& text, bool failed) override;
  void RunFinished(const RunReport& report) override;
  void BusyEnded() override;
  void RestartReplyTimer(int intervalMs) override;
  void StopReplyTimer() override;
  void PostToOwner(std::function<void()> fn) override;

  // ---- Busy state, progress, status bar and log --------------------------
  void actBtnDisableExecute();
  void actBtnEnableExecute();
  void StartProgress(const std::string& text, int max, int clearLog);
  void StopProgress();
  void SetProgressPos(int value);
  void SetProgressMax(int value);
  void ShowStatusTexts(const std::string& text1, const std::string& text2);
  void ShowLogOnRichEdit(const std::string& text, bool error);
  void StopSecondsCounter();

  // ---- Handlers (also run by the tests through the controls) -------------
  void actSelectLanguageExecute();
  void actDefaultSettingExecute();
  void actButtonCreatExecute();
  // Sender: the clicked test button; its tag (101-103, 201-204) picks the pattern.
  void actCodePageTestExecute(QObject* Sender);

  void cbb_SerialPortChange();
  void cbb_BaudRateChange();
  void btn_ExitClick();

  void btn_TextSendClick();
  void btn_ClearDisplayClick();
  void btn_textText_centerClick();
  void edt_TextChange();
  void rg_Down_InterCharClick();
  void rg_Down_CodePageClick();
  void btn_DownloadCodePageClick();
  void btn_brightness_setClick();
  void btn_welText_centerClick();
  void btn_RestartDisplayClick();

  void btn_DownloadSettingClick();
  void btn_DefaultClick();
  void btn_savesettingsClick();
  void btn_loadsettingsClick();

  void cbbCharsetChange();
  void btn_CharacterSetSelectFileClick();
  void btn_CharacterSetDownSingleClick();
  void btn_CharacterSetDownAllClick();
  void btn_FormatClick();

  void tmr1Timer();
  void timOutTimer();

 private:
  void FormCreate();
  void BuildStatusBar();
  void ConnectHandlers();
  void FillCatalogueLists();
  // Reads the ports into cbb_SerialPort; keep stays chosen while it is
  // listed, else the first port is.
  void FillPortList(const QString& keep);
  void FillDownloadList();
  // The flash catalogue row chosen in cbbCharset (entry + 1), 0 for none.
  int SelectedDownRow() const;
  void BindSettingsControls();
  // Model -> widgets (signals held back) and one widget's change -> model.
  void ShowSettingsControls();
  void UpdateLineCounters();
  // Runs a handler; an error thrown inside is shown with the error icon, as
  // the general error report of the window does.
  void RunHandler(const std::function<void()>& handler);
  // Shows err with the error icon unless ok.
  void ReportFailure(bool ok, const std::string& err);
  void RepaintNow();
  // The six controls the busy state disables.
  std::array<QWidget*, 6> BusyControls() const;

  std::unique_ptr<Ui::TfrmLumoraMain> ui;
  ShellDialogs& dialogs_;
  ToolSettings tool_;
  SerialContext serial_;
  TDisplayInfo displayInfo_;
  SettingsControls controls_;
  std::unique_ptr<DownloadEngine> engine_;

  QWidget* statusPanel0_ = nullptr;
  QProgressBar* cxProgressBar1 = nullptr;
  QLabel* statusPanels_[4] = {};
  QTimer* tmr1;
  QTimer* timOut;
  int fwait_ = 0;

  // The folders the settings dialogs and the download page's dialog start
  // in: the user's home folder, then the folder last used, for the run.
  QString settingsFolder_;
  QString downloadFolder_;
  QString chosenFile_;  // the file chosen on the download page
};

}  // namespace lumora
