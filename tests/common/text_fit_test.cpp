// What of a text the display will not show as typed: characters the code page
// lacks, each once, and characters whose bytes fall past the limit, counted in
// the code page's own bytes (two for a double-byte character of 932).
#include "common/text_fit.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

struct FitCase {
  const char* name;
  Text text;
  int codePage;
  size_t maxBytes;
  Text lacking;
  Text cut;
};

TEST(FitText, NamesWhatIsReplacedAndWhatIsCut) {
  const FitCase cases[] = {
      {"fits", u"Hello", 437, 40, u"", u""},
      {"lacking characters once each, in order", u"A€B中€", 437, 40, u"€中", u""},
      {"a typed question mark is not lacking", u"Why?", 437, 40, u"", u""},
      {"past the limit", u"abcdef", 437, 4, u"", u"ef"},
      {"a replaced character still takes its byte", u"€€€abc", 437, 4, u"€", u"bc"},
      {"double-byte characters count two bytes", u"日本語です", 932, 6, u"", u"です"},
      {"a surrogate pair is one character", u"a\U0001F600b", 437, 40, u"\U0001F600", u""},
      {"an empty text", u"", 437, 40, u"", u""},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFit fit = FitText(c.text, c.codePage, c.maxBytes);
    EXPECT_EQ(fit.lacking, c.lacking);
    EXPECT_EQ(fit.cut, c.cut);
  }
}

}  // namespace
}  // namespace lumora
