#pragma once
// The transfer log: a RichEdit control whose lines are appended as the form
// adds them, failures in red. A line with Chinese text names a Chinese face
// itself, since RichEdit links no fonts under Wine (nor on older Windows).
#include "common/bytes.h"
#include "common/win32_api_text.h"

namespace lumora::winshell {

// The log's own font: Arial 14 pixels at 96 dpi.
void SetLogFont(HWND log);
// True when text holds a character of the Chinese script (or CJK punctuation).
bool HasChineseText(const Text& text);
// Appends text as the log's last line, then shows it.
void AppendLogLine(HWND log, const Text& text, bool error);
void ClearLog(HWND log);

}  // namespace lumora::winshell
