/*
 * Builds the extra glyph file, one fixed-size record per currency sign. Signs for which the font
 * chain has a face are rendered in two passes, large and mini, each together with the characters
 * of a CP437 set. The results are then merged with blank records for the remaining signs, in table
 * order.
 */
#include "fonts/generator/extra_glyph_renderer.h"

#include <vector>

#include "fonts/currency_signs.h"
#include "fonts/font_sets.h"
#include "fonts/generator/glyph_set_renderer.h"

namespace lumora {

namespace {

// The glyphs of signs drawn beside the characters of the set named like.
bool RenderBeside(const char* like, const std::vector<char32_t>& signs, const FontChain& chain,
                  Bytes& glyphs, std::string& err) {
  const FontSetRow* set = FindFontSet(like);
  if (set == nullptr) {
    err = std::string("no font set named ") + like;
    return false;
  }
  std::vector<char32_t> chars = SetCharacters(*set);
  // The signs follow the set's 256 characters, so in the large cell their glyphs start at byte 256
  // * 400 = 102400; everything before that is dropped.
  const size_t first = chars.size();
  chars.insert(chars.end(), signs.begin(), signs.end());
  Bytes image;
  GlyphSetMetrics metrics;
  if (!RenderGlyphSet(chars, CellOf(*set), chain, image, metrics, err)) return false;
  glyphs = image.substr(first * static_cast<size_t>(CellOf(*set).BytesPerGlyph()));
  return true;
}

}  // namespace

bool RenderExtraGlyphs(const FontChain& chain, Bytes& file, int& drawn, std::string& err) {
  std::vector<char32_t> signs;
  for (const CurrencySign& row : CurrencySigns()) {
    if (chain.FaceFor(row.sign) != nullptr) signs.push_back(row.sign);
  }
  Bytes large, mini;
  if (!RenderBeside("CP437", signs, chain, large, err) ||
      !RenderBeside("mini_CP437", signs, chain, mini, err)) {
    return false;
  }
  const auto largeSize = static_cast<size_t>(kLargeCell.BytesPerGlyph());
  const auto miniSize = static_cast<size_t>(kMiniCell.BytesPerGlyph());
  // Cleared only after both passes succeed, so a failure leaves file and drawn untouched.
  file.clear();
  size_t next = 0;  // the next drawn sign's glyph
  for (const CurrencySign& row : CurrencySigns()) {
    // signs is a subsequence of the table in the same order, so comparing its next entry is
    // enough.
    const bool has = next < signs.size() && signs[next] == row.sign;
    file += has ? '\1' : '\0';
    // Blank glyphs keep the full length, as readers step through the file by record size.
    file += has ? large.substr(next * largeSize, largeSize) : Bytes(largeSize, '\0');
    file += has ? mini.substr(next * miniSize, miniSize) : Bytes(miniSize, '\0');
    if (has) ++next;
  }
  drawn = static_cast<int>(signs.size());
  return true;
}

}  // namespace lumora
