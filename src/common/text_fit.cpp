#include "common/text_fit.h"

#include <vector>

#include "common/codepage.h"
#include "common/signs_in_force.h"

namespace lumora {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text's characters, a surrogate pair kept together.
std::vector<Text> Characters(const Text& text) {
  std::vector<Text> characters;
  for (size_t at = 0; at < text.size();) {
    const size_t length =
        IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

}  // namespace

TextFit FitText(const Text& text, int codePage, size_t maxBytes) {
  TextFit fit;
  size_t bytes = 0;
  for (const Text& character : Characters(text)) {
    const Bytes converted = TextToDisplayBytes(character, codePage);
    // A character outside the code page becomes "?", a surrogate pair "??"
    // where the conversion replaces each half.
    const bool replaced =
        character != u"?" && !converted.empty() && converted.find_first_not_of('?') == Bytes::npos;
    if (replaced && fit.lacking.find(character) == Text::npos) {
      fit.lacking += character;
    }
    if (bytes + converted.size() > maxBytes) fit.cut += character;
    bytes += converted.size();
  }
  return fit;
}

}  // namespace lumora
