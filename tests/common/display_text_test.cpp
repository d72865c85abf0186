#include "common/display_text.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

struct ShownCase {
  const char* name;
  std::string text;
  size_t maxLength;
  std::string shown;
};

TEST(SafeDisplayText, EscapesWhatIsNotPrintableAndCutsWithANote) {
  const ShownCase cases[] = {
      {"a model name as it is", "HV520-MK", 64, "HV520-MK"},
      {"empty", "", 64, ""},
      {"an escape sequence that retitles a terminal", "X\x1B]0;owned\x07Y", 64,
       "X\\x1B]0;owned\\x07Y"},
      {"line breaks, 00h and DEL", std::string("a\r\nb\0c\x7F", 7), 64, "a\\x0D\\x0Ab\\x00c\\x7F"},
      {"bytes above 7Fh (C1 controls, code-page letters)", "\x9B\xE9\xFF", 64, "\\x9B\\xE9\\xFF"},
      {"a backslash, so that an escape cannot be forged", "\\x1B", 64, "\\\\x1B"},
      {"exactly the length", std::string(8, 'A'), 8, "AAAAAAAA"},
      {"one byte more", std::string(9, 'A'), 8, "AAAAAAAA... (1 more byte)"},
      {"a huge name", std::string(16u << 20, 'M'), 64,
       std::string(64, 'M') + "... (16777152 more bytes)"},
      // An escape is never cut in half: the byte that does not fit is left out.
      {"an escape at the cut", "ABCDEFG\x1B", 10, "ABCDEFG... (1 more byte)"},
  };
  for (const ShownCase& c : cases) {
    EXPECT_EQ(SafeDisplayText(c.text, c.maxLength), c.shown) << c.name;
  }
  EXPECT_EQ(SafeDisplayText(std::string(100, 'x')).size(),
            kDisplayTextShownLength + std::string("... (36 more bytes)").size());
}

}  // namespace
}  // namespace lumora
