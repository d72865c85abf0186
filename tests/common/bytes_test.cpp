/*
 * Pins down the conversions between UTF-8 bytes and UTF-16 text. Valid text must come through both
 * ways unchanged, while malformed parts turn into U+FFFD and their neighbours stay.
 */
#include "common/bytes.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(MakeBytes, KeepsZeroAndHighBytes) {
  const Bytes b = MakeBytes({0x1B, 0x00, 0xFF});
  ASSERT_EQ(b.size(), 3u);
  // Where char is signed, 0xFF would read as -1 without the cast.
  EXPECT_EQ(static_cast<uint8_t>(b[1]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(b[2]), 0xFF);
}

TEST(Utf8Text, RoundTripsEveryPlaneIncludingSurrogatePairs) {
  const struct {
    std::string utf8;
    Text text;
  } cases[] = {
      {"", u""},
      {"A", u"A"},
      {std::string("a\0b", 3), Text(u"a\0b", 3)},
      {"\xC3\xA9", u"\u00E9"},                        // é
      {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},  // 中文
      {"\xE2\x82\xAC", u"\u20AC"},                    // €
      {"\xF0\x9F\x98\x80", u"\U0001F600"},            // emoji: a surrogate pair
  };
  // The case with a zero inside gives its length explicitly, since a plain literal would end at
  // the zero.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToText(c.utf8), c.text) << c.utf8;
    EXPECT_EQ(TextToUtf8(c.text), c.utf8) << c.utf8;
  }
}

TEST(Utf8Text, MalformedInputBecomesReplacementWithoutLosingTheRest) {
  const struct {
    std::string utf8;
    Text text;
  } cases[] = {
      {"a\x80z", u"a\uFFFDz"},                            // stray continuation byte
      {"a\xC3", u"a\uFFFD"},                              // cut at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE4\xB8z", u"\uFFFD\uFFFDz"},
  };
  // Broken sequences are not merged into one mark: F4 90 80 80 gives four, and E4 B8 before z
  // gives two.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToText(c.utf8), c.text);
  // The expected literal is split because "\xBDa" would be read as a single escape.
  EXPECT_EQ(TextToUtf8(Text(1, char16_t(0xD800)) + u"a"),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(TextToUtf8(Text(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lumora
