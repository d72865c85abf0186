// The Win32 window on the monitor it opens on (Wine's 1024 x 768 desktop):
// it takes the layout, scale and place the form chose (form/window_fit.h),
// inside the monitor's work area, and chk_Preview folds and opens the strip.
#include <gtest/gtest.h>

#include "common/language.h"
#include "winshell/win_form_view.h"

namespace lumora::winshell {
namespace {

RECT WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// The control's window relative to the main window's client area.
ControlRect PlacedInClient(HWND main, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The window as the form's fit has it: outer rectangle, client size, a
// control of the button row, the strip shown or not.
void ExpectWindowAsFitted(WinFormView& view) {
  const WindowFit& fit = view.Form().State().Window();
  RECT outer;
  GetWindowRect(view.Window(), &outer);
  EXPECT_EQ(
      (ControlRect{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}),
      fit.outer);
  const RECT work = WorkAreaOf(view.Window());
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.right, work.right);
  EXPECT_LE(outer.bottom, work.bottom);
  RECT client;
  GetClientRect(view.Window(), &client);
  EXPECT_EQ(client.right, fit.client.width);
  EXPECT_EQ(client.bottom, fit.client.height);
  EXPECT_EQ(PlacedInClient(view.Window(), view.Controls().Window(ControlId::btn_Exit)),
            ScaleRect(ControlRowOf(ControlId::btn_Exit).rect, fit.dpi));
  EXPECT_EQ(IsWindowVisible(view.Controls().Window(ControlId::img_GlassPreview)) != FALSE,
            fit.previewOpen);
  // The status bar at the client area's bottom.
  RECT bar;
  GetWindowRect(view.Controls().Window(ControlId::StatusBar1), &bar);
  MapWindowPoints(HWND_DESKTOP, view.Window(), reinterpret_cast<POINT*>(&bar), 2);
  EXPECT_EQ(bar.bottom, client.bottom);
}

TEST(WinWindowFitTest, OpensInsideTheWorkAreaAndTheToggleRefitsIt) {
  WinFormView view(GetModuleHandleW(nullptr), DefaultToolSettings(), kLanguageEnglishUs);
  view.Show(SW_SHOWNOACTIVATE);
  const RECT work = WorkAreaOf(view.Window());
  ASSERT_LT(work.bottom - work.top, 808) << "a desktop lower than the window is the case here";
  // 1024 x 768 at 96 dpi: the strip is folded away, the window at its size.
  EXPECT_FALSE(view.Form().State().Window().previewOpen);
  EXPECT_EQ(view.Form().State().Window().dpi, 96);
  ExpectWindowAsFitted(view);

  HWND toggle = view.Controls().Window(ControlId::chk_Preview);
  SendMessageW(toggle, BM_CLICK, 0, 0);
  EXPECT_TRUE(view.Form().State().Window().previewOpen);
  EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_LT(view.Form().State().Window().dpi, 96);
  ExpectWindowAsFitted(view);

  SendMessageW(toggle, BM_CLICK, 0, 0);
  EXPECT_FALSE(view.Form().State().Window().previewOpen);
  ExpectWindowAsFitted(view);
}

}  // namespace
}  // namespace lumora::winshell
