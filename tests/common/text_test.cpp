#include "common/text.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(PadRight, FillsToWidthAndNeverCuts) {
  EXPECT_EQ(PadRight(u"abc", 5, u'.'), u"abc..");
  EXPECT_EQ(PadRight(u"abc", 3, u'.'), u"abc");
  EXPECT_EQ(PadRight(u"abc", 2, u'.'), u"abc");
  EXPECT_EQ(PadRight(u"abc", -4, u'.'), u"abc");
  EXPECT_EQ(PadRight(u"", 2, u' '), u"  ");
}

TEST(PadRightBytes, FillsWithAnyByteIncludingZero) {
  EXPECT_EQ(PadRightBytes("ab", 4, '\0'), std::string("ab\0\0", 4));
  EXPECT_EQ(PadRightBytes("abcd", 2, ' '), "abcd");
  EXPECT_EQ(PadRightBytes(std::string("\0", 1), 2, ' '), std::string("\0 ", 2));
}

TEST(PrependFill, CountIsTheNumberOfFillsNotAWidth) {
  EXPECT_EQ(PrependFill(u"abc", 2, u' '), u"  abc");
  EXPECT_EQ(PrependFill(u"abcdefgh", 2, u'-'), u"--abcdefgh");
  EXPECT_EQ(PrependFill(u"abc", 0, u' '), u"abc");
  EXPECT_EQ(PrependFill(u"abc", -3, u' '), u"abc");
}

TEST(ValueOrDefault, TakesTheDefaultForAbsentOrBlankValues) {
  const struct {
    std::optional<Text> value;
    Text result;
  } cases[] = {
      {std::nullopt, u"0"},         {Text(), u"0"},
      {Text(u" \t\r\n"), u"0"},     {Text(1, u'\0'), u"0"},
      {Text(u" 9600 "), u" 9600 "},  // kept as it is, not trimmed
      {Text(u"\u00A0"), u"\u00A0"},  // a no-break space is above 32
  };
  for (const auto& c : cases) EXPECT_EQ(ValueOrDefault(c.value, u"0"), c.result);
}

TEST(TextToInt, ReadsDecimalNumbersAndGivesZeroOtherwise) {
  const struct {
    Text text;
    int32_t value;
  } cases[] = {
      {u"9600", 9600},
      {u"115200", 115200},
      {u" 57600 ", 57600},
      {u"-5", -5},
      {u"+7", 7},
      {u"2147483647", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"2147483648", 0},
      {u"99999999999", 0},
      {u"", 0},
      {u"abc", 0},
      {u"12a", 0},
      {u"-", 0},
      {u"1 2", 0},
      {u"\uFF11", 0},  // full-width digit one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(c.text), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
}  // namespace lumora
