#pragma once
// Draws the currency signs (fonts/currency_signs.h) that the font chain has
// into both cells, for the extra glyph file. A sign is drawn together with the
// characters of CP437's set of the same cell, so that it takes their size and
// baseline and stands beside digits as a character of the set would.
#include <string>

#include "common/bytes.h"
#include "fonts/generator/font_chain.h"

namespace lumora {

// The whole extra glyph file; drawn counts the signs the chain could draw.
bool RenderExtraGlyphs(const FontChain& chain, Bytes& file, int& drawn, std::string& err);

}  // namespace lumora
