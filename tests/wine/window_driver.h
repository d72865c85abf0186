#pragma once
// Drives lumora.exe from another process through window messages, as a
// person's clicks and keys reach it: the controls are found by their window
// ids (winshell/win_control_ids.h), buttons are clicked, lists chosen, edits
// typed into, and what the window shows is read back. Runs under Wine, whose
// version 8 has its own ways:
// - WM_NOTIFY does not cross processes: a tab is chosen with TCM_SETCURFOCUS,
//   which makes the tab control notify its own parent;
// - a button that opens a modal box is clicked with a posted BM_CLICK, or the
//   driver would wait until the box closes;
// - messages that carry a pointer the system does not copy (SB_GETTEXT,
//   TCM_GETITEM, EM_GETTEXTEX) get memory in the window's process.
#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "form/control_id.h"

namespace lumora::winetest {

using namespace std::chrono_literals;

// Polls until done() holds; false when timeout passes first.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

class WindowDriver {
 public:
  // Starts program with the environment entries of env added or replaced,
  // its standard streams on NUL, and waits for its main window.
  WindowDriver(const std::wstring& program, const std::map<std::wstring, std::wstring>& env);
  // Ends the program if it is still running.
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  // The main window, or null when it never came.
  HWND Main() const { return main_; }
  bool Running() const;
  // Waits for the program to end.
  bool WaitForExit(std::chrono::milliseconds timeout);

  // ---- Controls -------------------------------------------------------------
  HWND Control(ControlId id) const;
  HWND RadioItem(ControlId group, int item) const;
  bool Enabled(ControlId id) const;
  bool Visible(ControlId id) const;
  // Clicks a button or check box and waits until the window has handled it.
  void Click(ControlId id);
  // Clicks without waiting: for a button that opens a box or a dialog.
  void ClickOpeningBox(ControlId id);
  void ClickRadioItem(ControlId group, int item);
  // Chooses entry index of a drop-down list, as a pick from the list does.
  void Choose(ControlId id, int index);
  // The index of the entry that reads text, or -1.
  int FindEntry(ControlId id, const std::wstring& text) const;
  int ChosenEntry(ControlId id) const;
  // Replaces an edit's text, as typing does.
  void Type(ControlId id, const std::wstring& text);
  std::wstring Text(ControlId id) const;

  // ---- Pages, status bar, progress, log -----------------------------------
  int TabCount() const;
  std::wstring TabText(int tab) const;
  void ChooseTab(int tab);
  // Clicks the tab as the mouse does: the tab control asks its window first,
  // which may refuse.
  void ClickTab(int tab);
  std::wstring StatusPanel(int panel) const;
  int ProgressPosition() const;
  std::wstring Log() const;
  std::wstring Caption() const;

  // ---- Boxes and file dialogs ---------------------------------------------
  // The message box or file dialog the main window owns, once one is open;
  // null when none opens within timeout.
  HWND WaitForBox(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  static std::wstring BoxText(HWND box);
  // Presses the box's button (IDOK, IDYES, IDNO, ...) and waits for the box to go.
  void Answer(HWND box, int button);
  // Waits for the file dialog, names path in it and presses its OK button.
  bool ChooseFileInDialog(const std::wstring& path);
  // Opens the log's context menu as the keyboard's menu key does; the menu's
  // window, or null when none opens.
  HWND OpenLogMenu();
  // Chooses the open menu's last item with the arrow keys and Enter, as a
  // person does, without waiting for what it opens.
  void ChooseLastMenuItem(HWND menu);

 private:
  // SendMessage with a time limit: a window that stops answering fails the
  // test instead of hanging it.
  LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};

}  // namespace lumora::winetest
