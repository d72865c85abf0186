#include "download/font_store.h"

#include "download/flash_catalogue.h"
#include "fonts/font_images.h"

namespace lumora {

// The images are rendered from open fonts while building and embedded in the
// program (src/fonts, docs/glyph-format.md); rows without one give empty.
Bytes BuiltInFontImage(const std::string& downName) { return FontImage(downName); }

size_t BuiltInFontImageSize(const std::string& downName) { return FontImageView(downName).size(); }

bool IsBuiltInFontSet(int row) {
  return row >= kFirstFontRow && row <= kLastFontRow && IsDownRowSupported(row) &&
         BuiltInFontImageSize(DownFiles(row).DownName) > 0;
}

std::vector<std::string> BuiltInFontSetNames() {
  std::vector<std::string> names;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (IsBuiltInFontSet(row)) names.emplace_back(DownFiles(row).DownName);
  }
  return names;
}

}  // namespace lumora
