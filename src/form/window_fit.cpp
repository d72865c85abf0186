#include "form/window_fit.h"

#include <algorithm>

namespace lumora {
namespace {

// A Windows 10 window with a sizing border at 96 dpi: 8 pixels of border on
// each side and a 23-pixel caption above the top one.
constexpr WindowFrame kFrameAllowanceAt96{8, 31, 8, 8};

struct Size {
  int width = 0;
  int height = 0;
};

Size ClientAt(bool previewOpen, int dpi) {
  return {Scale(kClientWidth, dpi), Scale(ClientHeightAt96(previewOpen), dpi)};
}

// The room the work area leaves for the client area.
Size ClientRoom(const ScreenArea& screen) {
  const WindowFrame& f = screen.frame;
  return {screen.work.width - f.left - f.right, screen.work.height - f.top - f.bottom};
}

bool Fits(Size client, Size room) {
  return client.width <= room.width && client.height <= room.height;
}

// The screen's dpi when the layout fits at it; else the largest dpi, down to
// kSmallestDpi, at which it does.
int DpiThatFits(bool previewOpen, const ScreenArea& screen) {
  const Size room = ClientRoom(screen);
  const int smallest = std::min(screen.dpi, kSmallestDpi);
  int dpi = screen.dpi;
  while (dpi > smallest && !Fits(ClientAt(previewOpen, dpi), room)) --dpi;
  return dpi;
}

// start, moved so that [start, start + length) lies in [low, low + room);
// a window longer than the room starts at low.
int IntoRange(int start, int length, int low, int room) {
  return std::max(low, std::min(start, low + room - length));
}

}  // namespace

int Scale(int value, int dpi) {
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                       : -((-product + half) / kDesignDpi));
}

ControlRect ScaleRect(const ControlRect& rect, int dpi) {
  const int left = Scale(rect.x, dpi);
  const int top = Scale(rect.y, dpi);
  return {left, top, Scale(rect.x + rect.width, dpi) - left,
          Scale(rect.y + rect.height, dpi) - top};
}

WindowFrame FrameAllowance(int dpi) {
  return {Scale(kFrameAllowanceAt96.left, dpi), Scale(kFrameAllowanceAt96.top, dpi),
          Scale(kFrameAllowanceAt96.right, dpi), Scale(kFrameAllowanceAt96.bottom, dpi)};
}

int ClientHeightAt96(bool previewOpen) { return previewOpen ? kClientHeight : kFoldedClientHeight; }

WindowFit FitWindow(const ScreenArea& screen, std::optional<bool> previewOpen,
                    std::optional<ScreenPoint> at) {
  WindowFit fit;
  fit.previewOpen = previewOpen.value_or(Fits(ClientAt(true, screen.dpi), ClientRoom(screen)));
  fit.dpi = DpiThatFits(fit.previewOpen, screen);
  const Size client = ClientAt(fit.previewOpen, fit.dpi);
  const WindowFrame& f = screen.frame;
  const int width = client.width + f.left + f.right;
  const int height = client.height + f.top + f.bottom;
  const ControlRect& work = screen.work;
  const ScreenPoint start = at.value_or(
      ScreenPoint{work.x + (work.width - width) / 2, work.y + (work.height - height) / 2});
  fit.outer = {IntoRange(start.x, width, work.x, work.width),
               IntoRange(start.y, height, work.y, work.height), width, height};
  fit.client = {fit.outer.x + f.left, fit.outer.y + f.top, client.width, client.height};
  return fit;
}

ControlRect LaidOutRect(ControlId id, bool previewOpen) {
  ControlRect rect = ControlRowOf(id).rect;
  if (id == ControlId::StatusBar1) rect.y = ClientHeightAt96(previewOpen) - kStatusBarHeight;
  return rect;
}

bool InPreviewStrip(ControlId id) {
  return id == ControlId::img_GlassPreview || id == ControlId::lbl_PreviewNote;
}

}  // namespace lumora
