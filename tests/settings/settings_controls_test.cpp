/*
 * Checks how choosing a character set or a code page moves the linked selections of the settings
 * window. SelectInterChar sets the group and passes the set's code page on to rg_Down_CodePage,
 * cbb_CodePage and cbb_codepage_test; SelectCodePage moves those three and leaves the set alone.
 * Choosing the row already selected does nothing, and onChanged tells of a real change once. Each
 * test builds its own SettingsControls, so no state is shared.
 */
#include "settings/settings_controls.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

int Row(std::u16string_view codePage) {
  for (size_t i = 0; i < CodePages.size(); ++i) {
    if (CodePages[i].DisplayName == codePage) return static_cast<int>(i);
  }
  return -1;
}

void ExpectCodePageEverywhere(const SettingsControls& c, int row) {
  EXPECT_EQ(c.rg_Down_CodePage, row);
  EXPECT_EQ(c.cbb_CodePage, row);
  EXPECT_EQ(c.cbb_codepage_test, row);
}

struct ChainCase {
  const char* interChar;
  std::u16string_view codePage;
};

class InterCharChain : public testing::TestWithParam<ChainCase> {};

TEST_P(InterCharChain, SelectsTheSetsCodePageInGroupAndLists) {
  SettingsControls c;
  // Begins from USA, row 0, so each case is a change from one set to another and not from no
  // selection.
  c.SelectInterChar(0);
  c.SelectInterChar(FindInterCharByName(GetParam().interChar));
  ExpectCodePageEverywhere(c, Row(GetParam().codePage));
}

INSTANTIATE_TEST_SUITE_P(Sets, InterCharChain,
                         testing::Values(ChainCase{"Russia", u"CP866"},
                                         ChainCase{"Greek", u"CP737"},
                                         ChainCase{"Japan", u"Katakana"},
                                         ChainCase{"Lithuania", u"WCP1257"},
                                         ChainCase{"Other", u"CP437"}),
                         [](const auto& info) { return TestNameOf(info.param.interChar); });

TEST(SettingsControls, StartsAsTheFormDoes) {
  const SettingsControls c;
  EXPECT_EQ(c.rg_Down_InterChar, kNoSelection);
  EXPECT_EQ(c.cbb_CodePage, kNoSelection);
  EXPECT_TRUE(c.chk_Scroll1);
  EXPECT_TRUE(c.chk_Scroll2);
  EXPECT_EQ(BrightnessItems[static_cast<size_t>(c.rg_brightness)], "60%");
}

// Germany keeps the code page France chose, so the group's handler does not
// run; the character set's own step still gives both lists the group's row.
TEST(SettingsControls, NewSetWithSameCodePageStillResetsTheLists) {
  SettingsControls c;
  c.SelectInterChar(FindInterCharByName("France"));
  // The lists are moved off the group's row by hand; otherwise it would not show that the step for
  // Germany puts them back to CP858.
  c.cbb_CodePage = Row(u"CP850");
  c.cbb_codepage_test = Row(u"CP852");
  c.SelectInterChar(FindInterCharByName("Germany"));
  ExpectCodePageEverywhere(c, Row(u"CP858"));
}

TEST(SettingsControls, HandlersRunOnlyWhenTheSelectionChanges) {
  SettingsControls c;
  c.SelectInterChar(FindInterCharByName("Russia"));
  c.cbb_CodePage = Row(u"CP437");  // changed by hand
  c.SelectInterChar(FindInterCharByName("Russia"));
  // CP866 is already the group's row from Russia, so this changes nothing and the hand-picked
  // CP437 stays.
  c.SelectCodePage(Row(u"CP866"));
  EXPECT_EQ(c.cbb_CodePage, Row(u"CP437"));
  c.SelectCodePage(Row(u"CP874"));
  ExpectCodePageEverywhere(c, Row(u"CP874"));
  EXPECT_EQ(c.rg_Down_InterChar, FindInterCharByName("Russia"));
}

TEST(SettingsControls, NoSelectionRunsNoHandler) {
  SettingsControls c;
  c.SelectInterChar(FindInterCharByName("Greek"));
  c.SelectInterChar(kNoSelection);
  // Rows run from 0 to 24, so 25 ends as no selection; the lists keep CP737, the page Greek passed
  // on.
  c.SelectCodePage(25);  // past the table: no row
  EXPECT_EQ(c.rg_Down_InterChar, kNoSelection);
  EXPECT_EQ(c.rg_Down_CodePage, kNoSelection);
  EXPECT_EQ(c.cbb_CodePage, Row(u"CP737"));
  EXPECT_EQ(c.cbb_codepage_test, Row(u"CP737"));
}

TEST(SettingsControls, ReportsEachChangeOnce) {
  SettingsControls c;
  int calls = 0;
  c.onChanged = [&] { ++calls; };
  c.SelectInterChar(FindInterCharByName("Russia"));  // runs the whole chain
  EXPECT_EQ(calls, 1);
  c.SelectInterChar(FindInterCharByName("Russia"));
  EXPECT_EQ(calls, 1);
  {
    // The batch holds the notice back until it leaves scope: two changes inside bring calls from 1
    // to 2, not to 3.
    SettingsControls::ChangeBatch batch(c);
    c.SelectCodePage(0);
    c.SelectCodePage(1);
    EXPECT_EQ(calls, 1);
  }
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace lumora
