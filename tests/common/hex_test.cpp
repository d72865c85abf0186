/*
 * Pins down the conversions between bytes, integers and hex text. The two parsers differ in
 * strictness: HexToBytes throws LumoraError on a character that is no hex digit, while
 * HexTextToBytes treats such characters as separators. Parsed bytes are mostly compared as hex, so
 * a failure prints digits, and the tests of the output functions tie that hex to literal text.
 */
#include "common/hex.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "common/errors.h"

namespace lumora {
namespace {

struct HexBytesCase {
  const char* name;
  std::string text;
  Bytes bytes;
};

class HexToBytesTest : public ::testing::TestWithParam<HexBytesCase> {};

// Pairs are taken from the left, so "ABC" gives AB and then 0C, not 0A BC.
TEST_P(HexToBytesTest, ConvertsPairsFromTheStart) {
  EXPECT_EQ(BytesToHex(HexToBytes(GetParam().text)), BytesToHex(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexToBytesTest,
    ::testing::Values(HexBytesCase{"Empty", "", Bytes()},
                      HexBytesCase{"EitherCase", "0a1B", MakeBytes({0x0A, 0x1B})},
                      HexBytesCase{"OddLastDigitAlone", "ABC", MakeBytes({0xAB, 0x0C})},
                      HexBytesCase{"HighBytesAndZero", "00FF80", MakeBytes({0x00, 0xFF, 0x80})}),
    CaseName());

TEST(HexToBytes, RejectsNonHexCharacters) {
  for (const char* bad : {"1G", "1B 40", "0x1B", "-1"}) {
    SCOPED_TRACE(bad);
    try {
      HexToBytes(bad);
      // Reached only when nothing was thrown. It does not end the test, so the remaining strings
      // are still tried.
      ADD_FAILURE() << "no error";
    } catch (const LumoraError& e) {
      EXPECT_STREQ(e.what(), "Error: not a Hex String");
    }
  }
}

TEST(HexToInt, AccumulatesAndWrapsAt32Bits) {
  EXPECT_EQ(HexToInt(""), 0u);
  EXPECT_EQ(HexToInt("1c200"), 0x1C200u);
  EXPECT_EQ(HexToInt("FFFFFFFF"), 0xFFFFFFFFu);
  EXPECT_EQ(HexToInt("123456789"), 0x23456789u);  // no length limit: the top digit wraps out
  EXPECT_THROW(HexToInt("12 "), LumoraError);
}

// A separator also ends an unfinished pair: "A 1B" gives 0A 1B, not A1 0B.
TEST(HexTextToBytes, SkipsSeparatorsAndTakesLoneDigits) {
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"1b 40 ff", MakeBytes({0x1B, 0x40, 0xFF})},
      {"1B,40", MakeBytes({0x1B, 0x40})},
      {"1B40", MakeBytes({0x1B, 0x40})},
      {" F ", MakeBytes({0x0F})},
      {"A 1B", MakeBytes({0x0A, 0x1B})},
      {"xyz -- !", Bytes()},
      {"", Bytes()},
      {"80 FE", MakeBytes({0x80, 0xFE})},
      {"ABC", MakeBytes({0xAB, 0x0C})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesToHex(HexTextToBytes(c.text)), BytesToHex(c.bytes)) << "text: " << c.text;
  }
}

TEST(HexOutput, UpperCaseDigits) {
  const Bytes all = MakeBytes({0x0A, 0x1B, 0x00, 0xFF});
  EXPECT_EQ(BytesToHex(all), "0A1B00FF");
  EXPECT_EQ(BufferToHex(all.data(), 2), "0A1B");
  EXPECT_EQ(BytesToHex(Bytes()), "");
}

// The digit count is a minimum width capped at eight: 300 is 12C, and asking for 8 or 12 digits
// gives 0000012C both times.
TEST(IntToHexDigits, PadsToAtMostEightAndNeverCuts) {
  const struct {
    uint32_t value;
    uint8_t digits;
    const char* hex;
  } cases[] = {
      {256, 3, "100"},
      {5, 3, "005"},
      {0, 0, "0"},
      {0x1234, 3, "1234"},
      {300, 8, "0000012C"},
      {300, 12, "0000012C"},
      {0xFFFFFFFF, 2, "FFFFFFFF"},
  };
  for (const auto& c : cases) {
    // The cast makes the count print as a number, since a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(IntToHexDigits(c.value, c.digits), c.hex) << c.value << "/" << int(c.digits);
  }
}

TEST(IntToHexBytes, GivesBigEndianDigitsOfTheByteCount) {
  EXPECT_EQ(IntToHexBytes(115200, 4), "0001C200");
  EXPECT_EQ(IntToHexBytes(9600, 4), "00002580");
  // Two bytes ask for four digits, but the value needs five and keeps them all.
  EXPECT_EQ(IntToHexBytes(0x12345, 2), "12345");
  EXPECT_EQ(IntToHexBytes(-1, 2), "FFFFFFFF");
  EXPECT_EQ(HexToBytes(IntToHexBytes(115200, 4)), MakeBytes({0x00, 0x01, 0xC2, 0x00}));
}

}  // namespace
}  // namespace lumora
