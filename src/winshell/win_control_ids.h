#pragma once
// The Win32 window's names that programs outside it rely on: the main
// window's class name and each control's window id. The Wine test driver
// finds the window and its controls with them, so they stay stable: a
// control's id is kFirstControlId + its row in ControlTable() (ControlId
// order), whatever window it sits in (the main window, a page, the status
// bar). This header needs no Windows header.
#include "form/control_id.h"

namespace lumora::winshell {

// The main window's class (FindWindowW(kMainWindowClass, nullptr)).
inline constexpr wchar_t kMainWindowClass[] = L"LumoraMainWindow";
// The class of the windows that hold each page's controls.
inline constexpr wchar_t kPageWindowClass[] = L"LumoraPage";

inline constexpr int kFirstControlId = 1000;
// A radio group's items are buttons of their own: item i of the group in
// table row r has the id kFirstRadioItemId + r * kRadioItemsPerGroup + i.
inline constexpr int kFirstRadioItemId = 10000;
inline constexpr int kRadioItemsPerGroup = 100;
// The up-down arrows beside an up-down's edit (the edit carries the
// control's own id): kFirstUpDownArrowsId + the row.
inline constexpr int kFirstUpDownArrowsId = 20000;

constexpr int ControlWindowId(ControlId id) { return kFirstControlId + static_cast<int>(id); }
constexpr int RadioItemWindowId(ControlId group, int item) {
  return kFirstRadioItemId + static_cast<int>(group) * kRadioItemsPerGroup + item;
}
constexpr int UpDownArrowsWindowId(ControlId id) {
  return kFirstUpDownArrowsId + static_cast<int>(id);
}

// The control a window id names, or false when it names none.
constexpr bool ControlOfWindowId(int windowId, ControlId& id) {
  const int row = windowId - kFirstControlId;
  if (row < 0 || row >= static_cast<int>(kControlCount)) return false;
  id = static_cast<ControlId>(row);
  return true;
}
// The radio group and item a window id names, or false.
constexpr bool RadioItemOfWindowId(int windowId, ControlId& group, int& item) {
  const int offset = windowId - kFirstRadioItemId;
  if (offset < 0 || offset >= static_cast<int>(kControlCount) * kRadioItemsPerGroup) return false;
  group = static_cast<ControlId>(offset / kRadioItemsPerGroup);
  item = offset % kRadioItemsPerGroup;
  return true;
}

// The control a window id belongs to (a radio item: its group's), or
// kWindowArea when it names none.
constexpr ControlId ControlOwningWindowId(int windowId) {
  ControlId id = kWindowArea;
  int item = 0;
  if (ControlOfWindowId(windowId, id) || RadioItemOfWindowId(windowId, id, item)) return id;
  return kWindowArea;
}

// The message the window answers by running the work posted to it.
inline constexpr unsigned kWakeMessage = 0x8000;  // WM_APP

}  // namespace lumora::winshell
