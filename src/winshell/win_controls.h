#pragma once
// The Win32 window's controls, made from the control table: one window per
// row (a radio group's items and an up-down's arrows besides), placed at the
// row's rectangle scaled to the window's DPI, in the system's message font.
// The pages are windows inside the tab control; only the pages the form
// shows have a tab, since a tab control cannot hide one.
#include <array>
#include <vector>

#include "common/bytes.h"
#include "common/win32_api_text.h"
#include "form/control_table.h"

namespace lumora::winshell {

// Text as the Windows API takes it (UTF-16 either way).
std::wstring Wide(const Text& text);
Text FromWide(const std::wstring& text);
std::wstring WideWindowText(HWND window);
Text WindowText(HWND window);

class WinControls {
 public:
  WinControls() = default;
  ~WinControls();
  WinControls(const WinControls&) = delete;
  WinControls& operator=(const WinControls&) = delete;

  // Creates every control of the table inside main (hidden pages included,
  // without their tabs) and places them for dpi. chinese: the window shows
  // the Chinese texts, in a Chinese face.
  void Create(HWND main, HINSTANCE instance, int dpi, bool chinese);
  // Places every control and sets the fonts for dpi.
  void Layout(int dpi);
  int Dpi() const { return dpi_; }

  HWND Window(ControlId id) const { return windows_[Index(id)]; }
  const std::vector<HWND>& RadioItems(ControlId group) const { return radioItems_[Index(group)]; }
  HWND UpDownArrows(ControlId id) const { return upDownArrows_[Index(id)]; }
  // Makes the group's items anew when the form's entries differ from them.
  void SetRadioItems(ControlId group, const std::vector<Text>& items);

  // ---- Pages --------------------------------------------------------------
  // The pages in table order; a page's place here is its index in the form.
  const std::vector<ControlId>& Pages() const { return pages_; }
  // Adds or removes the page's tab.
  void ShowTab(ControlId page, bool shown);
  void SetTabText(ControlId page, const Text& text);
  // The page of a tab, or kWindowArea.
  ControlId PageOfTab(int tab) const;
  int TabOfPage(ControlId page) const;
  // Selects the page's tab and shows its window alone.
  void SelectPage(ControlId page);

 private:
  HWND CreateControl(const ControlRow& row, HINSTANCE instance);
  HWND ParentOf(const ControlRow& row) const;
  void MakeFonts(int dpi);
  void PlaceControl(const ControlRow& row);
  void PlaceRadioItems(ControlId group);
  void PlaceStatusBar();
  void PlaceWindow(HWND window, const ControlRect& rect96) const;

  HWND main_ = nullptr;
  HINSTANCE instance_ = nullptr;
  int dpi_ = 96;
  bool chinese_ = false;
  std::array<HWND, kControlCount> windows_{};
  std::array<std::vector<HWND>, kControlCount> radioItems_{};
  std::array<HWND, kControlCount> upDownArrows_{};
  std::vector<ControlId> pages_;
  std::vector<ControlId> tabs_;  // the pages with a tab, in table order
  HFONT messageFont_ = nullptr;
  HFONT largerFont_ = nullptr;
};

}  // namespace lumora::winshell
