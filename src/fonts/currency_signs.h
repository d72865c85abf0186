#pragma once
// The signs a shop may need on its display that a code page may lack: the
// currency signs of Unicode's block 20A0-20C0 and the four older ones outside
// it. The font generator draws those its fonts have into both cells; the
// program carries them (fonts/extra_glyphs.h) so that a sign can be put into a
// cell of a code page's font set.
#include <cstddef>
#include <span>

#include "fonts/font_sets.h"

namespace lumora {

struct CurrencySign {
  char32_t sign;
  const char* name;  // Unicode's name
};

// In code point order; the order of the glyphs in the built-in extra glyph file.
std::span<const CurrencySign> CurrencySigns();
// The sign's row, or nullptr when the table has no such sign.
const CurrencySign* FindCurrencySign(char32_t sign);

// The extra glyph file the generator writes and the programs embed: one
// record per row of CurrencySigns(), in its order: a byte that is 1 when the
// fonts could draw the sign (0: the glyphs are blank), its large glyph, then
// its mini glyph, each in the glyph format of the font sets.
inline constexpr size_t kExtraGlyphRecordSize = 1 +
                                                static_cast<size_t>(kLargeCell.BytesPerGlyph()) +
                                                static_cast<size_t>(kMiniCell.BytesPerGlyph());

}  // namespace lumora
