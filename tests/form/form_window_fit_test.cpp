// The window on the screen it opens on: which layout the form chooses for a
// work area and scale, where the window goes, and that in every layout the
// whole window lies in the work area and no control overlaps another or
// leaves its page. The preview's toggle opens and folds its strip.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "form/window_fit.h"
#include "form_rig.h"

namespace lumora {
namespace {

// What a page of PageControl1 holds: the page control less its row of tabs
// (30 pixels, whatever the toolkit draws) and its 2-pixel frame.
constexpr int kTabRowHeight = 30;
constexpr int kPageFrame = 2;

// Where a control's rectangle is at 96 dpi in the client area, and the room
// its parent gives it there.
ControlRect AbsoluteRect(ControlId id, bool previewOpen) {
  ControlRect rect = LaidOutRect(id, previewOpen);
  const ControlRow& row = ControlRowOf(id);
  if (row.kind == ControlKind::kPage) {
    const ControlRect tabs = ControlRowOf(ControlId::PageControl1).rect;
    return {tabs.x + kPageFrame, tabs.y + kTabRowHeight, tabs.width - 2 * kPageFrame,
            tabs.height - kTabRowHeight - kPageFrame};
  }
  if (row.parent == kWindowArea) return rect;
  const ControlRect parent = AbsoluteRect(row.parent, previewOpen);
  return {parent.x + rect.x, parent.y + rect.y, rect.width, rect.height};
}

ControlRect ParentArea(ControlId id, bool previewOpen) {
  const ControlRow& row = ControlRowOf(id);
  if (row.parent == kWindowArea) return {0, 0, kClientWidth, ClientHeightAt96(previewOpen)};
  return AbsoluteRect(row.parent, previewOpen);
}

bool Inside(const ControlRect& inner, const ControlRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const ControlRect& a, const ControlRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Shown, with every control that holds it, as the form has it; the hidden
// Download File page counts as shown (the service code reveals it).
bool Shown(const FormState& state, ControlId id) {
  for (; id != kWindowArea; id = ControlRowOf(id).parent) {
    if (!state[id].visible && ControlRowOf(id).kind != ControlKind::kPage) return false;
  }
  return true;
}

// Every shown control that leaves its parent (its page, group, the client
// area) or overlaps a shown sibling, at the fit's dpi.
std::vector<std::string> LayoutFaults(const FormState& state) {
  const WindowFit& fit = state.Window();
  std::vector<std::string> faults;
  auto at = [&](const ControlRect& r) { return ScaleRect(r, fit.dpi); };
  for (const ControlRow& row : ControlTable()) {
    if (row.kind == ControlKind::kPage || !Shown(state, row.id)) continue;
    const ControlRect rect = at(AbsoluteRect(row.id, fit.previewOpen));
    if (!Inside(rect, at(ParentArea(row.id, fit.previewOpen)))) {
      faults.push_back(std::string(row.name) + " leaves its parent");
    }
    for (const ControlRow& other : ControlTable()) {
      if (Index(other.id) <= Index(row.id) || other.parent != row.parent ||
          other.kind == ControlKind::kPage || !Shown(state, other.id)) {
        continue;
      }
      if (Overlap(rect, at(AbsoluteRect(other.id, fit.previewOpen)))) {
        faults.push_back(std::string(row.name) + " overlaps " + other.name);
      }
    }
  }
  return faults;
}

struct FitCase {
  const char* name;
  ControlRect work;
  int dpi;
  bool previewOpen;   // expected
  int layoutDpi;      // expected
  ControlRect outer;  // expected
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowFitTest : public ::testing::TestWithParam<FitCase> {};

// The frame is the allowance a toolkit without its own figures reports.
TEST_P(WindowFitTest, WholeWindowInTheWorkAreaAndNoControlOverlaps) {
  const FitCase& c = GetParam();
  FormRig f;
  const ScreenArea screen{c.work, c.dpi, FrameAllowance(c.dpi)};
  f.form->ScreenChanged(screen);
  const WindowFit& fit = f.view.drawn.Window();
  EXPECT_EQ(fit.previewOpen, c.previewOpen);
  EXPECT_EQ(fit.dpi, c.layoutDpi);
  EXPECT_EQ(fit.outer, c.outer);
  EXPECT_TRUE(Inside(fit.outer, c.work)) << "the window leaves the work area";
  EXPECT_EQ(fit.client.width, Scale(kClientWidth, fit.dpi));
  EXPECT_EQ(fit.client.height, Scale(ClientHeightAt96(fit.previewOpen), fit.dpi));
  EXPECT_EQ(fit.client.x - fit.outer.x, screen.frame.left);
  EXPECT_EQ(fit.client.y - fit.outer.y, screen.frame.top);
  for (ControlId strip : {ControlId::img_GlassPreview, ControlId::lbl_PreviewNote}) {
    EXPECT_EQ(f.view.drawn[strip].visible, c.previewOpen) << ControlRowOf(strip).name;
  }
  EXPECT_EQ(f.view.drawn[ControlId::chk_Preview].checked, c.previewOpen);
  EXPECT_EQ(LayoutFaults(f.view.drawn), std::vector<std::string>());
}

const FitCase kFits[] = {
    // A point-of-sale terminal's 1024 x 768 less a 40-pixel task bar: the
    // strip folds away, every other control at its size.
    {"Terminal1024x728", {0, 0, 1024, 728}, 96, false, 96, {76, 9, 872, 710}},
    // Room for the strip: open, as the table has it.
    {"Desktop1280x984", {0, 0, 1280, 984}, 96, true, 96, {204, 68, 872, 847}},
    // At 125 % even the folded window is taller than the screen: drawn at
    // the largest scale that fits, its top on the work area's top.
    {"Laptop1366x728At125Percent", {0, 0, 1366, 728}, 120, false, 97, {240, 0, 885, 727}},
    {"Full1920x1040At150Percent", {0, 0, 1920, 1040}, 144, false, 140, {324, 1, 1272, 1038}},
    // A second monitor right of the first with its task bar at the top.
    {"SecondMonitorTaskBarOnTop", {1920, 40, 1024, 728}, 96, false, 96, {1996, 49, 872, 710}},
};

INSTANTIATE_TEST_SUITE_P(WorkAreas, WindowFitTest, ::testing::ValuesIn(kFits), CaseName());

TEST(WindowFitTest, BeforeAnyScreenTheTableLayoutStands) {
  FormRig f;
  EXPECT_EQ(f.form->State().Window(), WindowFit());
  EXPECT_TRUE(f[ControlId::img_GlassPreview].visible);
  EXPECT_TRUE(f[ControlId::chk_Preview].checked);
  EXPECT_EQ(LayoutFaults(f.form->State()), std::vector<std::string>());
}

TEST(WindowFitTest, ScreenTooSmallForTheSmallestScaleShowsTheTopLeft) {
  const ScreenArea tiny{{0, 0, 640, 440}, 96, FrameAllowance(96)};
  const WindowFit fit = FitWindow(tiny);
  EXPECT_FALSE(fit.previewOpen);
  EXPECT_EQ(fit.dpi, kSmallestDpi);
  EXPECT_EQ(fit.outer, (ControlRect{0, 0, 658, 542}));
}

const ScreenArea kTerminal{{0, 0, 1024, 728}, 96, FrameAllowance(96)};

TEST(WindowFitTest, PreviewOpenedByHandShrinksTheWindowToFitThenFoldsBack) {
  FormRig f;
  f.form->ScreenChanged(kTerminal);
  f.form->WindowMoved({100, 200});
  f.form->CheckChanged(ControlId::chk_Preview, true);
  WindowFit fit = f.view.drawn.Window();
  EXPECT_TRUE(fit.previewOpen);
  EXPECT_TRUE(f.view.drawn[ControlId::img_GlassPreview].visible);
  // 808 pixels of client area and the frame in 728: at 81 dpi, 682 pixels.
  EXPECT_EQ(fit.dpi, 81);
  EXPECT_TRUE(Inside(fit.outer, kTerminal.work));
  // Kept where it was moved to, as far as the work area lets it.
  EXPECT_EQ(fit.outer.x, 100);
  EXPECT_EQ(fit.outer.y + fit.outer.height, 728);
  EXPECT_EQ(LayoutFaults(f.view.drawn), std::vector<std::string>());

  f.form->CheckChanged(ControlId::chk_Preview, false);
  fit = f.view.drawn.Window();
  EXPECT_FALSE(fit.previewOpen);
  EXPECT_EQ(fit.dpi, 96);
  EXPECT_FALSE(f.view.drawn[ControlId::lbl_PreviewNote].visible);
  EXPECT_EQ(fit.outer.x, 100);
  EXPECT_TRUE(Inside(fit.outer, kTerminal.work));
}

TEST(WindowFitTest, PersonsChoiceOutlivesAMoveToAnotherMonitor) {
  FormRig f;
  f.form->ScreenChanged(kTerminal);
  f.form->CheckChanged(ControlId::chk_Preview, true);
  // A larger monitor would open the strip anyway; a folded strip stays folded.
  const ScreenArea desk{{1024, 0, 1920, 1040}, 96, FrameAllowance(96)};
  f.form->CheckChanged(ControlId::chk_Preview, false);
  f.form->ScreenChanged(desk, ScreenPoint{1100, 50});
  const WindowFit& fit = f.view.drawn.Window();
  EXPECT_FALSE(fit.previewOpen);
  EXPECT_EQ(fit.outer.x, 1100);
  EXPECT_EQ(fit.outer.y, 50);
}

TEST(WindowFitTest, ToggleIsLockedWithThePortSettingsDuringARun) {
  FormRig f;
  f.form->ScreenChanged(kTerminal);
  f.form->actBtnDisableExecute();
  f.form->CheckChanged(ControlId::chk_Preview, true);
  EXPECT_FALSE(f.view.drawn.Window().previewOpen);
  EXPECT_FALSE(f[ControlId::chk_Preview].checked);
}

}  // namespace
}  // namespace lumora
