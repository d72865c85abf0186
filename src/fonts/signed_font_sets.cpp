/*
 * Puts signs into a copy of a code page's built-in font image and serves the image in force.
 * FontImageInForce returns the built-in view when no sign applies; otherwise it has
 * FontSetWithSigns make the image once, under a lock, and keeps it in a map from which nothing is
 * removed.
 */
#include "fonts/signed_font_sets.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "common/hex.h"
#include "common/signs_in_force.h"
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
    // Glyphs lie in code order: in a large set cell 24h starts at 36 * 400 = 14400. The new dots
    // must be exactly size bytes, or the glyphs after them would shift.
    image.replace(static_cast<size_t>(sign.cell) * size, size, dots);
  }
  return image;
}

std::string_view FontImageInForce(const FontSetRow& set) {
  const PageSigns inForce =
      set.kind == FontSetKind::kCodePage ? SignsInForce(set.codePage) : PageSigns{};
  if (inForce.empty()) return FontImageView(set.downName);
  // Made once for each set and each choice of signs, and kept: the views
  // handed out stay valid, and a preview redrawn at every keystroke does not
  // make a set each time.
  static std::mutex made;
  static std::map<std::pair<std::string, PageSigns>, std::unique_ptr<const Bytes>> images;
  const std::lock_guard<std::mutex> lock(made);
  // A new key gets a null pointer, which marks an image not made yet. A failed build is stored as
  // an empty image, so it is not tried again.
  auto& image = images[{set.downName, inForce}];
  if (!image) {
    std::vector<SignCell> signs;
    for (const auto& [sign, cell] : inForce) signs.push_back({sign, cell});
    std::string err;
    image = std::make_unique<const Bytes>(FontSetWithSigns(set, signs, err));
  }
  return *image;
}

}  // namespace lumora
