#pragma once
// Where the main window goes on the screen it opens on, and how it is laid
// out there: with the glass preview's strip open or folded away, at the
// screen's scale or, where even the folded window would not fit, at the
// largest scale at which it does. A toolkit reports the work area, the scale
// and the size of its window frame; the form decides, the toolkit applies.
#include <optional>

#include "form/control_table.h"

namespace lumora {

// The dpi the control table is drawn at (100 %).
inline constexpr int kDesignDpi = 96;
// Below this the window's texts are too small to read: the window is laid
// out at this scale at least, and a screen smaller still shows its top left.
inline constexpr int kSmallestDpi = 72;
// The client area with the preview's strip folded away: the window's own
// 856 x 671, the button row's bottom margin and the status bar below it.
inline constexpr int kFoldedClientHeight = 671;

// value at dpi, rounded to the nearest pixel (half away from zero).
int Scale(int value, int dpi);
// Scaling the edges rather than the size keeps neighbours that touch at
// 96 dpi touching at every dpi.
ControlRect ScaleRect(const ControlRect& rect, int dpi);

// The frame and title bar around the client area, in the screen's pixels.
struct WindowFrame {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowFrame&) const = default;
};

// The frame the form assumes where a toolkit cannot know it before the
// window is shown (a window manager adds it on X11): that of a Windows 10
// window with a sizing border, the largest of the systems the window runs
// on, at dpi.
WindowFrame FrameAllowance(int dpi);

// The monitor the window opens on, as the toolkit reports it.
struct ScreenArea {
  // The work area (the screen less its task bars), in the toolkit's pixels.
  ControlRect work;
  // Pixels per inch in those pixels: the monitor's dpi where the toolkit
  // counts physical pixels (Win32); 96 where it counts device-independent
  // pixels that it scales itself (Qt).
  int dpi = kDesignDpi;
  WindowFrame frame;
  bool operator==(const ScreenArea&) const = default;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// The layout chosen and where the window goes.
struct WindowFit {
  bool previewOpen = true;
  // The dpi the control table is scaled to: the screen's, or less where the
  // window would not fit at it.
  int dpi = kDesignDpi;
  ControlRect client{0, 0, kClientWidth, kClientHeight};  // on the screen
  ControlRect outer{0, 0, kClientWidth, kClientHeight};   // frame and title bar included
  bool operator==(const WindowFit&) const = default;
};

// The client area's height at 96 dpi, with the preview open or folded.
int ClientHeightAt96(bool previewOpen);

// The preview is open where the window with its strip fits the work area
// at the screen's dpi, unless previewOpen says otherwise (the person's
// choice). The window keeps its top left at `at` when given, else it is
// centred; then it is moved into the work area, never above its top.
WindowFit FitWindow(const ScreenArea& screen, std::optional<bool> previewOpen = std::nullopt,
                    std::optional<ScreenPoint> at = std::nullopt);

// A control's rectangle at 96 dpi relative to its parent, in the layout:
// the table's, but the status bar at the client area's bottom.
ControlRect LaidOutRect(ControlId id, bool previewOpen);
// Whether the layout shows the control: the preview's strip is folded away
// with its picture and its note.
bool InPreviewStrip(ControlId id);

}  // namespace lumora
