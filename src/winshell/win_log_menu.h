#pragma once
// The log's context menu. RichEdit has none of its own, so the window makes
// it: Copy and Select All, as a text box has them, then the form's items.
#include <cstdint>
#include <optional>
#include <vector>

#include "common/win32_api_text.h"
#include "form/log_save.h"

namespace lumora::winshell {

// Shows the menu for log at the point of WM_CONTEXTMENU's lParam (-1 from
// the keyboard: the log's top left), owned by owner, in the window's
// language. Copy and Select All are done here; the form's item chosen is
// returned, or nothing.
std::optional<LogMenuCommand> TrackLogMenu(HWND owner, HWND log, LPARAM at,
                                           const std::vector<LogMenuItem>& items,
                                           uint32_t languageId);

}  // namespace lumora::winshell
