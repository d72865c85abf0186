// The service gate: until the service code is typed, the Download File page
// is no page of the page control, whichever way it is asked for (a key that
// cycles the pages, a toolkit that reports its tab chosen, a button of the
// page pressed by an accessibility action).
#include <gtest/gtest.h>

#include <vector>

#include "form_rig.h"

namespace lumora {
namespace {

constexpr int kDownloadPage = 3;  // tsDownloadFile, the last page

// Every page reached by pressing the key again and again from page start.
std::vector<int> PagesCycledFrom(FormRig& f, int start, bool backwards) {
  f.Choose(ControlId::PageControl1, start);
  std::vector<int> reached;
  for (int i = 0; i < 4; ++i) {
    f.form->CyclePages(backwards);
    reached.push_back(f[ControlId::PageControl1].itemIndex);
  }
  return reached;
}

TEST(FormPageGateTest, CyclingThePagesPassesTheHiddenPageBy) {
  struct Case {
    int start;
    bool backwards;
    std::vector<int> hidden;    // before the service code
    std::vector<int> revealed;  // after it
  };
  const Case cases[] = {
      {0, false, {1, 2, 0, 1}, {1, 2, 3, 0}}, {1, false, {2, 0, 1, 2}, {2, 3, 0, 1}},
      {2, false, {0, 1, 2, 0}, {3, 0, 1, 2}}, {0, true, {2, 1, 0, 2}, {3, 2, 1, 0}},
      {1, true, {0, 2, 1, 0}, {0, 3, 2, 1}},  {2, true, {1, 0, 2, 1}, {1, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from page " << c.start << (c.backwards ? " back" : ""));
    FormRig f;
    EXPECT_EQ(PagesCycledFrom(f, c.start, c.backwards), c.hidden);
    f.Type(ControlId::edt_Text, Utf8ToText(f.tool.service_code));
    EXPECT_EQ(PagesCycledFrom(f, c.start, c.backwards), c.revealed);
  }
  // From the revealed page itself.
  FormRig f;
  f.Type(ControlId::edt_Text, Utf8ToText(f.tool.service_code));
  EXPECT_EQ(PagesCycledFrom(f, kDownloadPage, false), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(PagesCycledFrom(f, kDownloadPage, true), (std::vector<int>{2, 1, 0, 3}));
}

// Regression: a toolkit that let a person reach the hidden tab (Qt's Ctrl+Tab
// did) opened the page, and "Font Download" and "Format" ran without the code.
TEST(FormPageGateTest, RegressionTheHiddenPageAndItsButtonsTakeNothing) {
  FormRig f;
  f.Choose(ControlId::PageControl1, 2);
  f.Choose(ControlId::PageControl1, kDownloadPage);
  EXPECT_EQ(f[ControlId::PageControl1].itemIndex, 2);
  f.Click(ControlId::btn_Format);
  f.Click(ControlId::btn_CharacterSetDownAll);
  f.Choose(ControlId::cbbCharset, 5);
  EXPECT_TRUE(f.view.messages.empty());
  EXPECT_FALSE(f.form->Engine().RunActive());
  EXPECT_EQ(f[ControlId::cbbCharset].itemIndex, -1);
  // A page the control does not have is no page either.
  f.Choose(ControlId::PageControl1, 4);
  EXPECT_EQ(f[ControlId::PageControl1].itemIndex, 2);

  // Once the code is typed, the page and its buttons work.
  f.Type(ControlId::edt_Text, Utf8ToText(f.tool.service_code));
  f.Choose(ControlId::PageControl1, kDownloadPage);
  EXPECT_EQ(f[ControlId::PageControl1].itemIndex, kDownloadPage);
  f.Click(ControlId::btn_Format);  // answered No
  ASSERT_EQ(f.view.messages.size(), 1u);
  EXPECT_EQ(f.view.LastText(), "Are you sure you want to format the storage?");
}

TEST(FormPageGateTest, NoPageIsCycledToWhileARunLocksThePages) {
  FormRig f;
  f.Type(ControlId::edt_Text, Utf8ToText(f.tool.service_code));
  f.form->actBtnDisableExecute();
  f.form->CyclePages(false);
  f.form->CyclePages(true);
  EXPECT_EQ(f[ControlId::PageControl1].itemIndex, 0);
}

}  // namespace
}  // namespace lumora
