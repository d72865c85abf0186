#include "winshell/win_log_menu.h"

#include <richedit.h>
#include <windowsx.h>

#include "form/window_texts.h"
#include "winshell/win_controls.h"

namespace lumora::winshell {
namespace {

// The menu's own commands; the form's items follow from kFirstFormItem.
constexpr UINT kCopyItem = 1;
constexpr UINT kSelectAllItem = 2;
constexpr UINT kFirstFormItem = 100;

void AddItem(HMENU menu, UINT id, const std::wstring& caption, bool enabled) {
  AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, caption.c_str());
}

bool HasSelection(HWND log) {
  CHARRANGE range{};
  SendMessageW(log, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return range.cpMax > range.cpMin;
}

POINT MenuPoint(HWND log, LPARAM at) {
  const POINT given{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (given.x != -1 || given.y != -1) return given;
  POINT corner{0, 0};
  ClientToScreen(log, &corner);
  return corner;
}

}  // namespace

std::optional<LogMenuCommand> TrackLogMenu(HWND owner, HWND log, LPARAM at,
                                           const std::vector<LogMenuItem>& items,
                                           uint32_t languageId) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return std::nullopt;
  AddItem(menu, kCopyItem, Utf8ToWide(TextIn(kCopyMenuText, languageId)), HasSelection(log));
  AddItem(menu, kSelectAllItem, Utf8ToWide(TextIn(kSelectAllMenuText, languageId)),
          GetWindowTextLengthW(log) > 0);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    AddItem(menu, kFirstFormItem + static_cast<UINT>(i), Wide(items[i].caption), items[i].enabled);
  }
  const POINT point = MenuPoint(log, at);
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, owner, nullptr));
  DestroyMenu(menu);
  if (chosen == kCopyItem) SendMessageW(log, WM_COPY, 0, 0);
  if (chosen == kSelectAllItem) SendMessageW(log, EM_SETSEL, 0, -1);
  if (chosen < kFirstFormItem || chosen - kFirstFormItem >= items.size()) return std::nullopt;
  return items[chosen - kFirstFormItem].command;
}

}  // namespace lumora::winshell
