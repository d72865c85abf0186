#pragma once
// The built-in glyphs of the currency signs (fonts/currency_signs.h) that the
// build's fonts could draw, in both cells, for putting a sign into a cell of
// a code page's font set. Carried inside the program as the font images are.
#include <optional>
#include <string_view>
#include <vector>

namespace lumora {

struct ExtraGlyph {
  char32_t sign = 0;
  const char* name = "";   // Unicode's name
  std::string_view large;  // 40 x 80 glyph, as in a large code-page set
  std::string_view mini;   // 24 x 48 glyph, as in a mini set
};

// Every built-in sign, in code point order.
std::vector<ExtraGlyph> ExtraGlyphs();
// The built-in glyphs of sign, or nullopt when none is built in.
std::optional<ExtraGlyph> FindExtraGlyph(char32_t sign);

}  // namespace lumora
