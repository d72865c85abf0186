/*
 * Serves sign glyphs from two sources: records embedded in the program and a replaceable map of
 * own glyphs. A lookup tries the own map first, under a mutex, and then walks the built-in
 * records. Results hold views rather than copies, so the storage behind both sources has to
 * outlive them.
 */
#include "fonts/extra_glyphs.h"

#include <memory>
#include <mutex>

#include "fonts/currency_signs.h"
#include "fonts/font_sets.h"

// The extra glyph file rendered at build time (font_images_data.cpp).
extern "C" const unsigned char lumora_extra_glyphs_begin[];
extern "C" const unsigned char lumora_extra_glyphs_end[];

namespace lumora {

namespace {

// With 400-byte large and 144-byte mini glyphs a record is 1 + 400 + 144 = 545 bytes, so 36 signs
// need 19620. At any other size the result is empty and no built-in sign is offered.
std::string_view AllRecords() {
  const std::string_view all{
      reinterpret_cast<const char*>(lumora_extra_glyphs_begin),
      static_cast<size_t>(lumora_extra_glyphs_end - lumora_extra_glyphs_begin)};
  // A file made for another table would put glyphs under the wrong signs.
  return all.size() == CurrencySigns().size() * kExtraGlyphRecordSize ? all : std::string_view{};
}

// Guards both gOwn and gKept.
std::mutex gOwnMutex;
std::map<char32_t, std::shared_ptr<const GlyphDots>> gOwn;
// Every own glyph ever set, so that a view of one outlives its replacement.
std::vector<std::shared_ptr<const GlyphDots>> gKept;

}  // namespace

void SetOwnGlyphs(const std::map<char32_t, GlyphDots>& glyphs) {
  const std::lock_guard<std::mutex> lock(gOwnMutex);
  // The new map replaces the old one whole: a sign missing from it falls back to its built-in
  // glyph.
  gOwn.clear();
  for (const auto& [sign, dots] : glyphs) {
    gKept.push_back(std::make_shared<const GlyphDots>(dots));
    gOwn[sign] = gKept.back();
  }
}

std::vector<ExtraGlyph> ExtraGlyphs() {
  const std::string_view all = AllRecords();
  std::vector<ExtraGlyph> glyphs;
  if (all.empty()) return glyphs;
  const auto largeSize = static_cast<size_t>(kLargeCell.BytesPerGlyph());
  const auto miniSize = static_cast<size_t>(kMiniCell.BytesPerGlyph());
  size_t offset = 0;
  for (const CurrencySign& row : CurrencySigns()) {
    const std::string_view record = all.substr(offset, kExtraGlyphRecordSize);
    // Advanced before the flag test, because an undrawn sign still takes up a full record.
    offset += kExtraGlyphRecordSize;
    if (record[0] != '\1') continue;
    glyphs.push_back(
        {row.sign, row.name, record.substr(1, largeSize), record.substr(1 + largeSize, miniSize)});
  }
  return glyphs;
}

std::optional<ExtraGlyph> FindExtraGlyph(char32_t sign) {
  {
    // The views stay good after the lock is released, since gKept never drops an entry.
    const std::lock_guard<std::mutex> lock(gOwnMutex);
    if (const auto own = gOwn.find(sign); own != gOwn.end()) {
      return ExtraGlyph{sign, "own glyph", own->second->large, own->second->mini};
    }
  }
  for (const ExtraGlyph& glyph : ExtraGlyphs()) {
    if (glyph.sign == sign) return glyph;
  }
  return std::nullopt;
}

}  // namespace lumora
