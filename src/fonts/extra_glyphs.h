#pragma once
// The built-in glyphs of the currency signs (fonts/currency_signs.h) that the
// build's fonts could draw, in both cells, for putting a sign into a cell of
// a code page's font set. Carried inside the program as the font images are.
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "fonts/own_glyph.h"

namespace lumora {

struct ExtraGlyph {
  char32_t sign = 0;
  const char* name = "";   // Unicode's name
  std::string_view large;  // 40 x 80 glyph, as in a large code-page set
  std::string_view mini;   // 24 x 48 glyph, as in a mini set
};

// Every built-in sign, in code point order.
std::vector<ExtraGlyph> ExtraGlyphs();
// The glyphs of sign: the user's own (SetOwnGlyphs) when there are, else the
// built-in ones; nullopt when there are neither.
std::optional<ExtraGlyph> FindExtraGlyph(char32_t sign);

// The user's own glyphs ("glyph_images" of the tool settings), in force for
// the whole program in place of the built-in ones of the same signs. Views
// handed out before stay valid.
void SetOwnGlyphs(const std::map<char32_t, GlyphDots>& glyphs);

}  // namespace lumora
