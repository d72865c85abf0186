#include "winshell/win_layout.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace lumora::winshell {
namespace {

struct ScaleCase {
  const char* name;
  ControlRect rect;
  int dpi;
  ControlRect expected;
};

class ScaleRectTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleRectTest, ScalesEdgesToTheDpi) {
  const ScaleCase& c = GetParam();
  const ControlRect r = ScaleRect(c.rect, c.dpi);
  EXPECT_EQ(r.x, c.expected.x);
  EXPECT_EQ(r.y, c.expected.y);
  EXPECT_EQ(r.width, c.expected.width);
  EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Rects, ScaleRectTest,
    ::testing::Values(ScaleCase{"AtDesignDpiUnchanged", {8, 66, 840, 516}, 96, {8, 66, 840, 516}},
                      ScaleCase{"At150Percent", {8, 66, 840, 516}, 144, {12, 99, 1260, 774}},
                      ScaleCase{"At200Percent", {178, 594, 150, 38}, 192, {356, 1188, 300, 76}},
                      // 1.5 pixels: the left edge rounds up to 2 and the right edge (3 at
                      // 96 dpi, 4.5) to 5, so the width is 3 and a neighbour starting at 3
                      // starts at 5 too: no gap, no overlap.
                      ScaleCase{"At150PercentHalvesRoundUp", {1, 1, 2, 2}, 144, {2, 2, 3, 3}},
                      ScaleCase{"At125Percent", {130, 24, 240, 26}, 120, {163, 30, 300, 33}}),
    CaseName());

TEST(WinLayoutTest, ControlsInsideGroupBoxesSitInThePageOffsetByTheGroups) {
  // edt_line1 is inside grp_WelcomeMessage inside grp_BasicSettings on tsBasicSet.
  const ControlRow& edit = ControlRowOf(ControlId::edt_line1);
  EXPECT_EQ(ContainerOf(edit), ControlId::tsBasicSet);
  const ControlRect r = RectInContainer(edit);
  EXPECT_EQ(r.x, 6 + 10 + 110);
  EXPECT_EQ(r.y, 4 + 52 + 72);
  EXPECT_EQ(ContainerOf(ControlRowOf(ControlId::cxProgressBar1)), ControlId::StatusBar1);
  EXPECT_EQ(ContainerOf(ControlRowOf(ControlId::btn_Exit)), kWindowArea);
}

TEST(WinLayoutTest, RadioItemsFillTheColumnsRowByRowInsideTheGroup) {
  const ControlRow& group = ControlRowOf(ControlId::rg_Down_InterChar);  // 5 columns
  const ControlRect box = RectInContainer(group);
  // With 5 columns, item 5 opens the second row and item 19 ends the fourth, so it reaches
  // furthest right and down.
  const ControlRect first = RadioItemRect(group, 0, 20);
  const ControlRect sixth = RadioItemRect(group, 5, 20);
  const ControlRect last = RadioItemRect(group, 19, 20);
  EXPECT_EQ(sixth.x, first.x);
  EXPECT_GT(sixth.y, first.y);
  EXPECT_GT(first.y, box.y);  // below the caption
  EXPECT_LE(last.x + last.width, box.x + box.width);
  EXPECT_LE(last.y + last.height, box.y + box.height);
}

}  // namespace
}  // namespace lumora::winshell
