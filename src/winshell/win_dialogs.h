#pragma once
// The window's modal boxes and file dialogs, owned by the main window. Their
// own message loops keep delivering the window's timer ticks and wakes.
#include <optional>
#include <string>

#include "common/win32_api_text.h"
#include "form/form_view.h"

namespace lumora::winshell {

int ShowOwnedMessageBox(HWND owner, const MessageBoxRequest& request);
std::optional<std::string> ChooseOwnedFile(HWND owner, const FileDialogRequest& request);
// The form's "Name|pattern|Name|pattern" as the file dialogs take it: each
// part ended by a null character, the list by one more.
std::wstring DialogFilter(const std::string& barFilter);

}  // namespace lumora::winshell
