#pragma once
// The window's DPI and what depends on it, with the per-monitor functions of
// newer systems where they exist and the system-wide values elsewhere.
#include "common/win32_api_text.h"
#include "form/window_fit.h"

namespace lumora::winshell {

// The DPI the window is drawn at.
int WindowDpi(HWND window);
// The system's message font (NONCLIENTMETRICS) at dpi.
LOGFONTW MessageFontAt(int dpi);
// The frame and title bar of a window of style around its client area at dpi.
WindowFrame WindowFrameAt(DWORD style, DWORD exStyle, int dpi);
// What the form fits the window to: the work area of monitor, dpi (the
// monitor's) and the frame of a window of style there.
ScreenArea ScreenAreaOf(HMONITOR monitor, int dpi, DWORD style, DWORD exStyle);

}  // namespace lumora::winshell
