// The display screens' pure rules: centring, the numbering choice and the
// stored test patterns.
#include <gtest/gtest.h>

#include <ostream>

#include "case_names.h"
#include "common/hex.h"
#include "display/display_commands.h"
#include "display/screen_actions.h"

namespace lumora {
namespace {

// The function under test is part of the case, so one test body serves all three centring
// functions.
struct CenterCase {
  const char* name;
  Text (*center)(const Text&);
  std::u16string input;
  std::u16string expected;
};
// Test names carry the case name; print it instead of raw bytes.
void PrintTo(const CenterCase& c, std::ostream* os) { *os << c.name; }

class CenterTest : public ::testing::TestWithParam<CenterCase> {};

// The second pass must add nothing. A 20-character result leaves (20 - 20) / 2 = 0 spaces in
// front; a 60-character one gives a negative count, which also adds none.
TEST_P(CenterTest, CentresAndPads) {
  const CenterCase& c = GetParam();
  const Text once = c.center(c.input);
  EXPECT_EQ(once, c.expected);
  // Centring again changes nothing: the text already fills its width.
  EXPECT_EQ(c.center(once), once);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CenterTest,
    ::testing::Values(
        CenterCase{"ThreeCharacters", CenterTestText, u"abc", u"        abc         "},
        CenterCase{"Empty", CenterTestText, u"", std::u16string(20, u' ')},
        CenterCase{"OddFitsTwentyFromNineteen", CenterTestText, u"1234567890123456789",
                   u"1234567890123456789 "},
        CenterCase{"SpacesCountAsCharacters", CenterTestText, u"  a ",
                   u"        "
                   u"  a "
                   u"        "},
        CenterCase{"LongerThanTwentyKept", CenterTestText, u"1234567890ABCDEFGHIJK",
                   u"1234567890ABCDEFGHIJK"},
        CenterCase{"WelcomeLine1", CenterWelcomeLine1, u"HELLO", u"       HELLO        "},
        CenterCase{"WelcomeLine2CentredOnTwentyPaddedToSixty", CenterWelcomeLine2, u"HELLO",
                   u"       HELLO" + std::u16string(48, u' ')},
        // (20 - 25) / 2 truncates to -2: nothing in front, padded to 60.
        CenterCase{"WelcomeLine2LongerThanTwenty", CenterWelcomeLine2, u"1234567890123456789012345",
                   u"1234567890123456789012345" + std::u16string(35, u' ')}),
    CaseName());

struct NumberingCase {
  const char* name;
  int version;
  int firmwareChoice;
  int expected;
};
void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }

class NumberingTest : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(NumberingTest, FollowsTheVersionOrTheChoice) {
  const NumberingCase& c = GetParam();
  EXPECT_EQ(ChooseNumbering(c.version, c.firmwareChoice), c.expected);
}

// Each version that was read is paired with the opposite choice, so a pass shows that the version
// wins. 30 is the first with the new numbering. Of the two negative versions, -14 still counts as
// read and gives the old numbering; -1 leaves the decision to the choice.
INSTANTIATE_TEST_SUITE_P(
    Versions, NumberingTest,
    ::testing::Values(NumberingCase{"Version30", 30, kFirmwareBelow30, kNumberingNew},
                      NumberingCase{"Version45", 45, kFirmwareBelow30, kNumberingNew},
                      NumberingCase{"Version29", 29, kFirmwareFrom30, kNumberingOld},
                      NumberingCase{"Version0", 0, kFirmwareFrom30, kNumberingOld},
                      NumberingCase{"SingleByteAnswer", -14, kFirmwareFrom30, kNumberingOld},
                      NumberingCase{"NotReadChoiceFrom30", -1, kFirmwareFrom30, kNumberingNew},
                      NumberingCase{"NotReadChoiceBelow30", -1, kFirmwareBelow30, kNumberingOld}),
    CaseName());

// Every pattern: 0Bh, sixteen codes from its first code, four spaces, the
// next sixteen codes, four spaces (41 bytes).
TEST(TestPatterns, HoldConsecutiveCodesOfTheirRange) {
  // The order matters, since the position gives the first code: 101 starts at 20h, 201 at 80h and
  // 204 at E0h, which ends at FFh.
  const int tags[] = {101, 102, 103, 201, 202, 203, 204};
  for (int i = 0; i < 7; ++i) {
    const TestPattern* pattern = FindTestPattern(tags[i]);
    // Stops the test here on a missing pattern, as the next lines dereference the pointer.
    ASSERT_NE(pattern, nullptr) << tags[i];
    EXPECT_EQ(pattern->firstCode, 0x20 + 0x20 * i);
    // Compares pointers: both lookups must return the same entry, not merely an equal one.
    EXPECT_EQ(FindTestPatternByCode(pattern->firstCode), pattern);
    Bytes expected = MakeBytes({0x0B});
    for (int line = 0; line < 2; ++line) {
      for (int k = 0; k < 16; ++k)
        expected += static_cast<char>(pattern->firstCode + 16 * line + k);
      expected += "    ";
    }
    EXPECT_EQ(BytesToHex(HexToBytes(pattern->hex)), BytesToHex(expected)) << pattern->caption;
  }
  // 104 falls in the gap between the two groups of tags.
  EXPECT_EQ(FindTestPattern(104), nullptr);
  // 30h is inside the first pattern's codes, 20h to 3Fh, but only a pattern's first code finds it.
  EXPECT_EQ(FindTestPatternByCode(0x30), nullptr);
}

}  // namespace
}  // namespace lumora
