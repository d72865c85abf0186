// The display's command frames byte for byte, and the reading of its answers.
#include "display/display_frames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "case_names.h"
#include "common/codepage.h"
#include "common/hex.h"
#include "display/screen_actions.h"

namespace lumora {
namespace {

// Joins the given number of copies end to end; zero or a negative count gives an empty string. Two
// hex digits stand for one byte, so Repeat("78", 40) is 40 bytes.
std::string Repeat(const std::string& hex, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += hex;
  return out;
}

// Five bytes more than the 40 that the text frames let through. All are the same x (78h), so these
// cases prove how many bytes are sent, not which end is cut.
const Bytes k45Bytes = std::string(45, 'x');

// The expected hex has to be in upper case without blanks, because it is compared as a string with
// what BytesToHex returns.
struct FrameCase {
  const char* name;
  Bytes frame;
  std::string expectedHex;
};
// Test names carry the case name; print it instead of raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameBytesTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameBytesTest, BuildsExactlyItsBytes) {
  EXPECT_EQ(BytesToHex(GetParam().frame), GetParam().expectedHex);
}

// Numbers travel as raw bytes: 12 is sent as 0C, 17 as 11. Row 2, column 5 goes out as 05 02,
// column first. Brightness is held to 1 to 4, so 0 becomes 1 and 9 becomes 4. The last argument of
// the inter-character and code page frames picks the command: 1 gives the form starting with 02,
// while 0 or 7 gives the one starting with 1B.
INSTANTIATE_TEST_SUITE_P(
    Commands, FrameBytesTest,
    ::testing::Values(
        FrameCase{"VersionQuery", FirmwareVersionQueryFrame(), "020E"},
        FrameCase{"Initialize", InitializeFrame(), "1B40"},
        // 16 July 2020; the stamp is read tolerantly, as typed hex is.
        FrameCase{"DateCheck", DateCheckFrame("020000070106"), "1BEF0200020000070106"},
        FrameCase{"DateCheckStampWithBlanks", DateCheckFrame("00 09 01 02 03 01"),
                  "1BEF0200000901020301"},
        FrameCase{"Clear", ClearFrame(), "0C"},
        FrameCase{"TextOf45BytesSendsFirst40", TextFrame(k45Bytes), Repeat("78", 40)},
        FrameCase{"EmptyTextWritesNothing", TextFrame(""), ""},
        FrameCase{"TextAtRow2Column5ColumnFirst", TextAtFrame(2, 5, "AB"), "1F2405024142"},
        FrameCase{"TextAtCutsAt40", TextAtFrame(1, 1, k45Bytes), "1F240101" + Repeat("78", 40)},
        FrameCase{"Brightness0SentAs1", BrightnessFrame(0), "1F5801"},
        FrameCase{"Brightness1", BrightnessFrame(1), "1F5801"},
        FrameCase{"Brightness4", BrightnessFrame(4), "1F5804"},
        FrameCase{"Brightness9SentAs4", BrightnessFrame(9), "1F5804"},
        FrameCase{"RestartFrame", RestartFrame(), "021DAA55"},
        FrameCase{"InterCharNew", InterCharFrame(12, 1), "02050C"},
        FrameCase{"InterCharOld", InterCharFrame(12, 0), "1B520C"},
        FrameCase{"CodePageNew", CodePageFrame(17, 1), "020611"},
        FrameCase{"CodePageOldForAnyOtherSelector", CodePageFrame(15, 7), "1B740F"},
        FrameCase{"TestTextAtRow2Column1InCp437",
                  TextAtFrame(2, 1, TextToCodePage(u"1234567890ABCDEFGHIJ", 437)),
                  "1F240102"
                  "31323334353637383930"
                  "4142434445464748494A"},
        FrameCase{"EmptyTestTextIsOneNulByte", TextFrame(TextToCodePage(u"", 437)), "00"},
        FrameCase{"CharactersOutsideTheCodePageBecomeQuestionMarks",
                  TextFrame(TextToCodePage(u"A\u20ACB\u4E2D", 437)), "413F423F"}),
    CaseName());

TEST(TestPatterns, EachIs41BytesOfHomeSixteenCodesAndFourSpacesTwice) {
  for (const TestPattern& pattern : TestPatterns()) {
    SCOPED_TRACE(pattern.caption);
    // One home byte plus two lines of 16 codes and 4 spaces: 1 + 2 * 20 = 41 bytes.
    std::string expected = "0B";
    for (int line = 0; line < 2; ++line) {
      // The second line goes on where the first stopped: a first code of 20h gives 20 to 2F, then
      // 30 to 3F.
      for (int i = 0; i < 16; ++i) expected += IntToHexDigits(pattern.firstCode + line * 16 + i, 2);
      expected += "20202020";
    }
    // Decoding the stored hex and encoding it again puts it in the same form as the expected
    // string, so only the bytes count.
    EXPECT_EQ(BytesToHex(HexToBytes(pattern.hex)), expected);
  }
}

// 2Ch is 44, and 44 - 14 = 30. An empty answer or another first byte gives no value at all, which
// callers must keep apart from a negative version.
TEST(FirmwareVersionAnswer, SecondByteMinus14AfterA02) {
  const struct {
    Bytes answer;
    std::optional<int> version;
  } cases[] = {
      {MakeBytes({0x02, 0x2C}), 30},
      {MakeBytes({0x02, 0x0E}), 0},
      {MakeBytes({0x02}), -14},       // a missing second byte counts as 0
      {MakeBytes({0x02, 0x0D}), -1},  // a real answer, though it reads as -1
      {MakeBytes({0x02, 0x2C, 0xFF}), 30},
      {MakeBytes({0x03, 0x2C}), std::nullopt},
      {Bytes(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirmwareVersionOfAnswer(c.answer), c.version) << BytesToHex(c.answer);
  }
}

// The leading zero stays, so 0Ah reads as "0A"; an empty answer gives an empty string, not "00".
TEST(DateCheckAnswer, FirstByteAsTwoUpperCaseDigits) {
  EXPECT_EQ(DateCheckAnswerHex(MakeBytes({0x37})), "37");
  EXPECT_EQ(DateCheckAnswerHex(MakeBytes({0x37, 0x00, 0xFF})), "37");  // the rest is ignored
  EXPECT_EQ(DateCheckAnswerHex(MakeBytes({0x0A})), "0A");
  EXPECT_EQ(DateCheckAnswerHex(Bytes()), "");
}

}  // namespace
}  // namespace lumora
