#include "fonts/font_images.h"

#include "fonts/font_sets.h"

// The rendered images of all supported rows in row order (font_images_data.cpp).
extern "C" const unsigned char lumora_font_images_begin[];
extern "C" const unsigned char lumora_font_images_end[];

namespace lumora {

namespace {

std::string_view AllImages() {
  return {reinterpret_cast<const char*>(lumora_font_images_begin),
          static_cast<size_t>(lumora_font_images_end - lumora_font_images_begin)};
}

size_t TotalImageSize() {
  size_t total = 0;
  for (const FontSetRow& set : FontSetRows()) total += ImageSize(set);
  return total;
}

}  // namespace

std::string_view FontImageView(std::string_view downName) {
  const std::string_view all = AllImages();
  // Images built for another table would be read at the wrong places.
  if (all.size() != TotalImageSize()) return {};
  size_t offset = 0;
  for (const FontSetRow& set : FontSetRows()) {
    if (downName == set.downName) return all.substr(offset, ImageSize(set));
    offset += ImageSize(set);
  }
  return {};
}

Bytes FontImage(const std::string& downName) { return Bytes(FontImageView(downName)); }

std::vector<std::string> FontImageNames() {
  std::vector<std::string> names;
  for (const FontSetRow& set : FontSetRows()) {
    if (!FontImageView(set.downName).empty()) names.emplace_back(set.downName);
  }
  return names;
}

}  // namespace lumora
