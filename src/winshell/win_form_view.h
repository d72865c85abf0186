#pragma once
// The main window on Windows: a Win32 binding of the form layer (form/). Its
// controls are made from the control table, a person's actions go to MainForm
// as events, and the form's state is drawn with the controls' notifications
// ignored. Every decision about what the window does lives in the form.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/tool_settings.h"
#include "common/win32_api_text.h"
#include "form/form_view.h"
#include "form/main_form.h"
#include "winshell/win_controls.h"
#include "winshell/win_picture.h"

namespace lumora::winshell {

class WinFormView : public FormView {
 public:
  // Makes the window (hidden), its controls and the form, and runs
  // FormCreate. languageId decides the window's language (2052 Chinese).
  WinFormView(HINSTANCE instance, const ToolSettings& tool, uint32_t languageId);
  ~WinFormView() override;
  WinFormView(const WinFormView&) = delete;
  WinFormView& operator=(const WinFormView&) = delete;

  // Ends the message loop when the window goes (the program's window does;
  // a test's does not).
  void QuitWhenClosed() { quitWhenClosed_ = true; }
  void Show(int showCommand);
  // The message loop's look at a message before it is dispatched: the keys
  // of the window (TranslatePageKey, PressFocusedButton), then those of a
  // dialog (Tab, the arrows, the access keys), which IsDialogMessage handles.
  // True when the message was taken.
  bool TranslateDialogMessage(MSG& message);
  // Ctrl+Tab and Ctrl+Shift+Tab anywhere in the window go to the form's next
  // (previous) page, as a property sheet does; a tab control alone leaves
  // them to the program. True when the message was taken.
  bool TranslatePageKey(const MSG& message);
  // Enter presses the push button that has the focus. A window that is no
  // dialog has no default button that follows the focus, so the dialog keys
  // alone would leave Enter to nothing.
  bool PressFocusedButton(const MSG& message);
  // Tab and Shift+Tab go to the next (previous) of the form's TabStops. The
  // dialog keys would take the window order instead, in which the tab
  // control, a window that holds the pages, is no stop of its own, and the
  // log keeps a Tab for itself.
  bool MoveFocusWithTab(const MSG& message);

  HWND Window() const { return window_; }
  const WinControls& Controls() const { return controls_; }
  MainForm& Form() { return *form_; }

  // ---- FormView ------------------------------------------------------------
  int ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  void StartTimer(FormTimer timer, int intervalMs) override;
  void StopTimer(FormTimer timer) override;
  void Wake() override;
  void Draw(const FormState& state) override;
  void PaintNow() override;
  void Close() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int windowId, int code, HWND control);
  LRESULT OnNotify(const NMHDR& header);
  // The window moved to a monitor of another dpi: the form fits it there.
  void OnDpiChanged(int dpi, const RECT& suggested);
  // The layout's scale, size and place, as the form chose them.
  void DrawWindow(const WindowFit& fit);
  void OnDrawItem(const DRAWITEMSTRUCT& item);
  // Calls the form, counting the calls under way so the window never goes
  // while one of them is.
  template <typename Action>
  void CallForm(Action action);
  // Runs a person's action on the form, then shows the control as the form
  // has it (an action the form refused leaves no trace on the control).
  template <typename Action>
  void Report(ControlId id, Action action);
  void DrawControl(ControlId id, const FormState& state);
  void DrawPages(const FormState& state);
  // Enabled while the control and every control that holds it are; a radio
  // group's items and an up-down's arrows with it.
  void DrawEnabled(ControlId id, const FormState& state);
  void DrawLog(const FormState& state);
  // The log's context menu (win_log_menu.h), and the form's item chosen in it.
  static LRESULT CALLBACK LogProc(HWND log, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR subclass, DWORD_PTR view);
  void OnLogContextMenu(LPARAM at);

  HWND window_ = nullptr;
  uint32_t languageId_ = 0;
  WinControls controls_;
  bool drawing_ = false;
  bool quitWhenClosed_ = false;
  int formCalls_ = 0;
  bool closePending_ = false;
  std::array<WinPicture, kControlCount> pictures_{};
  int logGeneration_ = -1;
  size_t logLinesDrawn_ = 0;
  // Made after the controls it draws and gone before them.
  std::unique_ptr<MainForm> form_;
};

}  // namespace lumora::winshell
