#pragma once
// The main window's behaviour without a toolkit: every handler under its own
// name, the window texts, the busy state, the timers, the settings controls
// and the Download File page. A toolkit reports a person's actions through
// the event calls (Click, TextEdited, ...) and draws what the form hands to
// FormView::Draw. The rules it keeps are written down in README.md.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "common/op_result.h"
#include "common/tool_settings.h"
#include "download/download_engine.h"
#include "download/download_observer.h"
#include "download/owner_thread.h"
#include "form/form_state.h"
#include "form/form_view.h"
#include "form/glass_picture.h"
#include "form/log_save.h"
#include "form/run_retry_book.h"
#include "serial/serial_context.h"
#include "settings/display_info.h"
#include "settings/settings_controls.h"

namespace lumora {

class MainForm : public MessageBoxes, public DownloadObserver, public OwnerThread {
 public:
  // languageId decides the window's language (2052 Chinese); tool holds the
  // service access code and the reply time-out.
  MainForm(FormView& view, const ToolSettings& tool, uint32_t languageId);
  ~MainForm() override;
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // Fills the window and draws it; the toolkit calls it once, before showing it.
  void FormCreate();

  // ---- A person's actions, reported by the toolkit ------------------------
  // Each runs the control's handler, then draws what changed. Calls made while
  // the form draws are ignored: they are the drawing's own changes.
  void Click(ControlId id);
  void TextEdited(ControlId id, const Text& text);
  void ItemChosen(ControlId id, int index);  // drop-downs, radio groups, pages
  void CheckChanged(ControlId id, bool checked);
  void ValueChanged(ControlId id, int value);
  // Ctrl+Tab (backwards: Ctrl+Shift+Tab) in a toolkit that leaves the key to
  // the program: the next page shown, round from the last to the first; the
  // hidden pages are passed by.
  void CyclePages(bool backwards);
  // The port list is about to open: the ports are read again.
  void DropDownOpening(ControlId id);
  // The window is asked to close (its title-bar button, the system menu, Alt+F4):
  // true when it may. During a transfer the person is asked first; "Yes"
  // stops the run as Ctrl-C stops the command line's, "No" keeps it going.
  bool FormCloseQuery();

  // ---- The screen ----------------------------------------------------------
  // The monitor the window opens on, or moved to: the form chooses the
  // layout, the scale and the window's place (window_fit.h) and draws them.
  // at: the window's top left to keep (where the system moved it); none:
  // centred on the work area.
  void ScreenChanged(const ScreenArea& screen, std::optional<ScreenPoint> at = std::nullopt);
  // Where the window's top left (frame included) is after a move, kept for
  // the next change of layout.
  void WindowMoved(ScreenPoint at);

  // ---- What the toolkit wakes --------------------------------------------
  void TimerFired(FormTimer timer);
  // Runs the work posted from other threads, each item once, in order.
  void RunPosted();

  // ---- State for the toolkit and the tests -------------------------------
  const FormState& State() const { return state_; }
  SerialContext& Serial() { return serial_; }
  const TDisplayInfo& DisplayInfo() const { return displayInfo_; }
  const SettingsControls& Controls() const { return controls_; }
  const DownloadEngine& Engine() const { return *engine_; }

  // ---- The run's messages, events and owner thread ----------------------
  int ShowMessageBox(const std::string& text, int flags) override;
  void RunStarted(const RunOverview& run) override;
  void ItemStarted(const ItemStart& item) override;
  void ProgressChanged(const BlockProgress& progress) override;
  void ItemEnded(const ItemEnd& item) override;
  void RunFinished(const RunReport& report) override;
  void BusyEnded() override;
  void RestartReplyTimer(int intervalMs) override;
  void StopReplyTimer() override;
  void PostToOwner(std::function<void()> fn) override;

  // ---- Busy state, progress, status bar, log and language ----------------
  // What a run and the handlers call; public for the tests of their rules.
  void actBtnDisableExecute();
  void actBtnEnableExecute();
  void StartProgress(const std::string& text, int max, int clearLog);
  void StopProgress();
  void SetProgressPos(int value);
  void SetProgressMax(int value);
  void ShowStatusTexts(const std::string& text1, const std::string& text2);
  void ShowLogOnRichEdit(const std::string& text, bool error);
  // Every caption in the window's language (serial_.LanguageId).
  void actSelectLanguageExecute();

  // ---- The log's context menu (form_log_save.cpp) --------------------------
  // The items the toolkit adds after its own, as they stand now.
  std::vector<LogMenuItem> LogMenu() const;
  // A person chose one of them; a disabled item, or a log out of reach, does
  // nothing.
  void LogMenuChosen(LogMenuCommand command);

 private:
  // ---- Handlers ------------------------------------------------------------
  // Reached through the event calls (HandlerOf, ClickHandler, TimerFired) and
  // from one another, as the toolkit's controls reach them.
  void actDefaultSettingExecute();
  // The seven test buttons' click handler; tag (101-103, 201-204) picks the pattern.
  void actCodePageTestExecute(int tag);

  void cbb_SerialPortChange();
  void cbb_BaudRateChange();
  void btn_ExitClick();

  void btn_TextSendClick();
  void btn_ClearDisplayClick();
  void btn_textText_centerClick();
  void edt_TextChange();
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
  // Whether Font Download goes on from where a run cut off on this port
  // stopped: asked when its journal is there (form_run_resume.cpp).
  bool AgreedToResumeFontRun();
  void btn_FormatClick();

  void StopSecondsCounter();
  void tmr1Timer();
  void timOutTimer();
  // Opens or folds away the preview's strip, as chk_Preview now says.
  void chk_PreviewClick();
  // "Save Log…": the log's lines with their times to a file the person picks.
  void mnu_SaveLogClick();

  // ---- Events, drawing and messages inside the form ------------------------
  // Runs one event: the handler (an error it throws is shown with the error
  // icon, as the window's general error report does), then the drawing.
  void RunEvent(const std::function<void()>& handler);
  void Draw();
  void PaintNow();
  using Handler = void (MainForm::*)();
  // The control's own handler (a button's click, a list's change), or null.
  static Handler HandlerOf(ControlId id);
  // The button's click handler, or nothing for a control without one.
  std::function<void()> ClickHandler(ControlId id);
  // The control and every control that holds it are enabled.
  bool Usable(ControlId id) const;
  // The page of PageControl1 at index exists and is shown.
  bool PageShown(int index) const;
  int Box(const std::string& caption, const std::string& text, const std::string& detail,
          int flags);
  // A failed operation's text in a box with the error icon; a port that did
  // not open adds the system's reason as the box's detail. Nothing on success.
  void ReportFailure(const OpResult& result);
  // "PORT: reason" after a failed open, and for a refused port the hint
  // (PortPermissionHint) on a line after it; "" when the port opened or the
  // system gave no reason.
  std::string OpenFailureDetail(const OpenFailure& openFailure) const;
  // A run that could not start because the port would not open: its box
  // said so with the fixed text, the log keeps the system's reason.
  void LogOpenFailure(const RunStart& start);
  // Stops a transfer under way once the person agrees; false when they do not.
  bool StopRunBeforeClosing();
  // Asks for a file with the window drawn behind the dialog, which starts in
  // lastFolder while it exists; a choice makes its folder the last one.
  std::optional<std::string> ChooseFileIn(FileDialogRequest request, std::string& lastFolder);

  // The glass preview of the page shown: drawn again only when what it shows
  // changed since the last drawing.
  GlassPictureInput GlassInput() const;
  void ShowGlassPreview();

  void FillCatalogueLists();
  // Reads the ports into cbb_SerialPort; keep stays chosen while it is
  // listed, else the first port is.
  void FillPortList(const Text& keep);
  int SelectedDownRow() const;
  // Asks before a single download that would write the firmware or a font
  // file of the wrong size; true when the run may start.
  bool AgreedToWriteChosenFile(int row, const ChosenFile& chosen);
  // The settings model -> the state of its controls (settings_binding.h).
  void ShowSettingsControls();
  // A person's change of a settings control -> the settings model, then the
  // model shown again (a group's click handler may have moved other lists).
  void TakeSettingsInput(ControlId id);

  FormView& view_;
  ToolSettings tool_;
  SerialContext serial_;
  TDisplayInfo displayInfo_;
  SettingsControls controls_;
  std::unique_ptr<DownloadEngine> engine_;
  FormState state_;
  bool drawing_ = false;
  bool closeAgreed_ = false;  // the window may close without asking again
  std::optional<GlassPictureInput> glassShown_;

  // The window's layout and place on the screen last reported (before any:
  // a screen the window fits as the table has it).
  void PlaceWindow(std::optional<ScreenPoint> at);
  ScreenArea screen_{{0, 0, kClientWidth, kClientHeight}, kDesignDpi, {}};
  std::optional<bool> previewChoice_;  // the person's, once chk_Preview was clicked
  std::optional<ScreenPoint> windowAt_;

  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;

  // The folders the settings dialogs and the download page's dialog start in
  // (the last one used while it exists), and the file chosen for download.
  std::string settingsFolder_;
  std::string downloadFolder_;
  std::string chosenFile_;
  std::string logFolder_;  // where the log was saved last

  // The whole run's time left, written across the progress bar while a run
  // of several items goes on.
  void ShowRunTimeLeft(const BlockProgress& progress);
  std::chrono::steady_clock::time_point runStarted_;
  RunOverview run_;             // the run under way
  int64_t runPassedBytes_ = 0;  // items of the run before the current one
  int64_t itemBytes_ = 0;

  // A restart after a run that left the display at the transfer speed says
  // which speed reaches it again.
  void DisplayRestarted();
  int runBaud_ = 0;                    // SelectedBaud when the run started
  std::optional<int> displayOwnBaud_;  // set while a run left the display at 115200

  // Failed items tried again (form_run_retry.cpp): the run's rows noted as
  // it goes, and after "Done!" with failed items the question whether to
  // run them again.
  void RememberRunForRetry(std::optional<ChosenFile> file);
  void NoteRunForRetry();
  void NoteItemStartForRetry(const ItemStart& item);
  void NoteItemEndForRetry(const ItemEnd& item);
  std::string RetryTriesSuffix(int row) const;
  void OfferRetry();
  void AskToRetry();
  RunRetryBook retry_;

  // The end of a run, once its busy state is over and its message was shown
  // (form_display_recovery.cpp): a display left at 115200 brought back on a
  // Yes, and the log's last line says where the display stands.
  struct RunEnding {
    RunOutcome outcome = RunOutcome::kNone;
    bool busyOver = false;
    bool messageShown = false;
  };
  std::optional<RunEnding> runEnding_;
  void RunMessageShown();
  void EndRunOnceShown();
  void AfterRunEnded(RunOutcome outcome);
  void BringDisplayBackNow();
  // A firmware write: the version before it, and after it the wait for the
  // display to start the new firmware and both versions in the log.
  void ReadFirmwareBefore(int row);
  void ShowNewFirmware(std::optional<int> before);
  std::optional<std::optional<int>> firmwareBefore_;  // set while a firmware run is under way
};

}  // namespace lumora
