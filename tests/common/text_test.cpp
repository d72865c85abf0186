/*
 * Checks the padding helpers: two fill on the right up to a width, one puts a given number of
 * fills in front.
 */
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
  // The length is given because a plain literal would end at the first zero byte.
  EXPECT_EQ(PadRightBytes("ab", 4, '\0'), std::string("ab\0\0", 4));
  EXPECT_EQ(PadRightBytes("abcd", 2, ' '), "abcd");
  EXPECT_EQ(PadRightBytes(std::string("\0", 1), 2, ' '), std::string("\0 ", 2));
}

TEST(PrependFill, CountIsTheNumberOfFillsNotAWidth) {
  EXPECT_EQ(PrependFill(u"abc", 2, u' '), u"  abc");
  // Eight characters plus two fills give ten; the text's own length plays no part.
  EXPECT_EQ(PrependFill(u"abcdefgh", 2, u'-'), u"--abcdefgh");
  EXPECT_EQ(PrependFill(u"abc", 0, u' '), u"abc");
  EXPECT_EQ(PrependFill(u"abc", -3, u' '), u"abc");
}

}  // namespace
}  // namespace lumora
