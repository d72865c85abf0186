#include "fonts/signed_font_sets.h"

#include "common/hex.h"
#include "fonts/extra_glyphs.h"
#include "fonts/font_images.h"

namespace lumora {

Bytes FontSetWithSigns(const FontSetRow& set, std::span<const SignCell> signs, std::string& err) {
  Bytes image = FontImage(set.downName);
  if (image.empty() || set.kind != FontSetKind::kCodePage) {
    err = std::string(set.downName) + " has no built-in code-page image to put a sign into";
    return {};
  }
  const GlyphCell cell = CellOf(set);
  const auto size = static_cast<size_t>(cell.BytesPerGlyph());
  for (const SignCell& sign : signs) {
    const auto glyph = FindExtraGlyph(sign.sign);
    if (!glyph) {
      err = "no built-in glyph for U+" + IntToHexDigits(static_cast<uint32_t>(sign.sign), 4);
      return {};
    }
    if (sign.cell < kFirstShownCode) {
      err = "cell " + IntToHexDigits(sign.cell, 2) + " is a command byte, never shown";
      return {};
    }
    const std::string_view dots = cell.width == kLargeCell.width ? glyph->large : glyph->mini;
    image.replace(static_cast<size_t>(sign.cell) * size, size, dots);
  }
  return image;
}

}  // namespace lumora
