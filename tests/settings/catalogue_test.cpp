/*
 * Checks the fixed tables of baud rates, command modes, character sets and code pages, and the
 * lookups over them. The parameterised cases look rows up by number within a highest index; the
 * later tests look them up by typed name, compare the tables with each other and pin chosen rows.
 * A row's position and its number agree in the baud table but not throughout the others, so edits
 * that shift a pinned row or repeat a looked-up number fail here. The tests share no state and
 * need no order.
 */
#include "settings/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "case_names.h"
#include "common/codepage.h"

namespace lumora {
namespace {

// highest is the last row index the lookup may reach, number the value sought and expected its row
// or -1. BaudBeyondHighest, say, asks for number 3 within rows 0 to 2 and gets -1, although row 3
// carries it.
struct LookupCase {
  const char* name;
  int32_t (*lookup)(int32_t highest, int32_t number);
  int32_t highest;
  int32_t number;
  int32_t expected;
};

// These wrappers bind each lookup to its table, so that lookups over different row types fit the
// one function-pointer type of LookupCase.
int32_t BaudLookup(int32_t h, int32_t n) { return IndexOfBaudRate(BaudRates, h, n); }
int32_t CommandLookup(int32_t h, int32_t n) { return IndexOfCommandMode(CommandModes, h, n); }
int32_t InterCharLookup(int32_t h, int32_t n) { return IndexOfInterChar(InterChars, h, n); }
int32_t CodePageLookup(int32_t h, int32_t n) { return IndexOfCodePage(CodePages, h, n); }

class CatalogueLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(CatalogueLookup, GivesRowOrMinusOne) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(c.lookup(c.highest, c.number), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueLookup,
    testing::Values(LookupCase{"BaudFirst", BaudLookup, 4, 0, 0},
                    LookupCase{"BaudLast", BaudLookup, 4, 4, 4},
                    LookupCase{"BaudAbsent", BaudLookup, 4, 5, -1},
                    LookupCase{"BaudBeyondHighest", BaudLookup, 2, 3, -1},
                    LookupCase{"BaudNegativeHighest", BaudLookup, -1, 0, -1},
                    LookupCase{"CommandAuto", CommandLookup, 14, 255, 14},
                    LookupCase{"CommandFourteenIsNoRow", CommandLookup, 14, 14, -1},
                    LookupCase{"CommandCD5220", CommandLookup, 14, 7, 7},
                    LookupCase{"InterCharOther", InterCharLookup, 19, 255, 19},
                    LookupCase{"InterCharRussia", InterCharLookup, 19, 12, 12},
                    LookupCase{"InterCharHighestZeroFindsRowZero", InterCharLookup, 0, 0, 0},
                    LookupCase{"CodePageNewNumber54", CodePageLookup, 24, 54, 3},
                    LookupCase{"CodePageComparesNewNumbersOnly", CodePageLookup, 24, 17, 12},
                    LookupCase{"CodePageGreekSet", CodePageLookup, 24, 21, 1},
                    LookupCase{"CodePageLastRow", CodePageLookup, 24, 52, 24},
                    LookupCase{"CodePageAbsent", CodePageLookup, 24, 56, -1},
                    LookupCase{"CodePageNegativeNumber", CodePageLookup, 24, -1, -1},
                    // A highest index past the table's end must not read past it.
                    LookupCase{"CodePageHighestPastEnd", CodePageLookup, 1000, 99, -1}),
    CaseName());

// The tables are fixed-size arrays, so a row dropped or added shows as a
// wrong (or value-initialised) first or last row rather than a wrong size.
TEST(Catalogue, TablesKeepTheirRowsAndNumbers) {
  EXPECT_EQ(BaudRates.front().BaudRateName, "9600");
  EXPECT_EQ(BaudRates.back().BaudRateName, "115200");
  EXPECT_EQ(CommandModes.front().CommandName, "LD220");
  EXPECT_EQ(CommandModes.back().CommandName, "AUTO");
  EXPECT_EQ(CommandModes.back().CommandNo, kCommandModeAuto);
  EXPECT_EQ(InterChars.front().DisplayNameEn, "USA");
  EXPECT_EQ(InterChars.back().DisplayNameEn, "Other");
  EXPECT_EQ(InterChars.back().InterCharNo, 255);
  EXPECT_EQ(CodePages.front().DisplayName, u"CP437");
  EXPECT_EQ(CodePages.back().DisplayName, u"WCP1258");
  EXPECT_EQ(CodePages.back().CodePageNoNew, 52);
  for (size_t i = 0; i < BaudRates.size(); ++i) {
    // Position and number must agree in this table, unlike in CommandModes, where AUTO is row 14
    // with number 255.
    EXPECT_EQ(BaudRates[i].BaudRateNo, int32_t(i));
    // The port is set to the speed the window and the command line show.
    EXPECT_EQ(BaudRates[i].BitsPerSecond, std::stoi(std::string(BaudRates[i].BaudRateName)));
  }
  EXPECT_EQ(BaudRates[4].BaudRateName, "115200");
  EXPECT_EQ(CommandModes[14].CommandName, "AUTO");
  EXPECT_EQ(InterChars[12].DisplayNameZh, "俄罗斯");
  EXPECT_EQ(CodePages[3].DisplayName, u"CP737_S1");
  EXPECT_EQ(CodePages[3].CodePageName, 28597);
}

// Every character set's own code page is a row of the code-page table, and
// every code page's conversion is one the converters know: a typo in either
// table would leave the window without a selection or the text unconverted.
TEST(Catalogue, RowsReferToKnownCodePages) {
  for (const TInterChars& set : InterChars) {
    SCOPED_TRACE(std::string(set.DisplayNameEn));
    EXPECT_NE(IndexOfCodePage(set.SetCodePageNo), -1);
    EXPECT_EQ(set.DownCodePageNo, set.SetCodePageNo);
  }
  for (const TCodePages& page : CodePages) {
    SCOPED_TRACE(CodePageDisplayNameUtf8(page));
    EXPECT_TRUE(IsKnownCodePage(page.CodePageName));
  }
}

TEST(Catalogue, NumbersLookedUpAreUnique) {
  std::set<int32_t> commands, sets, pages;
  // insert(...).second is false for a number already met. A lookup gives one row, so a second row
  // with the same number could not be found by it.
  for (const auto& row : CommandModes) EXPECT_TRUE(commands.insert(row.CommandNo).second);
  for (const auto& row : InterChars) EXPECT_TRUE(sets.insert(row.InterCharNo).second);
  for (const auto& row : CodePages) EXPECT_TRUE(pages.insert(row.CodePageNoNew).second);
}

TEST(Catalogue, OldNumberZeroOnlyWhereTheOldFirmwareLacksThePage) {
  std::set<std::u16string_view> zeroOld;
  for (const auto& row : CodePages) {
    if (row.CodePageNoOld == 0) zeroOld.insert(row.DisplayName);
  }
  // Both sides are sorted sets compared by text, so the order of the table's rows plays no part.
  EXPECT_EQ(zeroOld,
            (std::set<std::u16string_view>{u"CP437", u"CP737_S", u"CP737_S1", u"CP866_AT", u"CP874",
                                           u"WCP1256", u"WCP1257S", u"WCP1258"}));
}

TEST(Catalogue, FindsRowsByTypedName) {
  EXPECT_EQ(FindCodePageByName("CP437"), 0);
  // Blanks around the name and letter case do not count, but the name has to be whole: "CP866_"
  // finds nothing although CP866 and CP866_AT are rows.
  EXPECT_EQ(FindCodePageByName(" cp866_at "), 13);
  EXPECT_EQ(FindCodePageByName("katakana"), 15);
  EXPECT_EQ(FindCodePageByName("CP866_"), -1);
  EXPECT_EQ(FindCodePageByName(""), -1);
  EXPECT_EQ(FindInterCharByName("Russia"), 12);
  EXPECT_EQ(FindInterCharByName("baltic states"), 18);
  // The table has "Denmark I", and a part of a name is not enough.
  EXPECT_EQ(FindInterCharByName("Denmark"), -1);
  EXPECT_EQ(FindBaudRateByName("115200"), 4);
  EXPECT_EQ(FindBaudRateByName("115201"), -1);
}

TEST(Catalogue, NameListsShowExactNames) {
  const std::string pages = CodePageNameList();
  // rfind at position 0 succeeds just when the list starts with this text. Names are parted by a
  // comma and a blank and keep their own blanks and dots, as in "U.K., Denmark I".
  EXPECT_EQ(pages.rfind("CP437, CP737, CP737_S, ", 0), 0u) << pages;
  EXPECT_NE(pages.find(", Katakana, "), std::string::npos);
  EXPECT_NE(InterCharNameList().find("U.K., Denmark I, "), std::string::npos);
}

}  // namespace
}  // namespace lumora
