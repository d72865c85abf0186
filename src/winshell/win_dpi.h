#pragma once
// The window's DPI and what depends on it, with the per-monitor functions of
// newer systems where they exist and the system-wide values elsewhere.
#include "common/win32_api_text.h"

namespace lumora::winshell {

// The DPI the window is drawn at.
int WindowDpi(HWND window);
// The system's message font (NONCLIENTMETRICS) at dpi.
LOGFONTW MessageFontAt(int dpi);
// The outer size of a window of style whose client area is width x height at dpi.
SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, int dpi);

}  // namespace lumora::winshell
