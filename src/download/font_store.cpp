#include "download/font_store.h"

#include "fonts/font_images.h"

namespace lumora {

// The images are rendered from open fonts while building and embedded in the
// program (src/fonts, docs/glyph-format.md); rows without one give empty.
Bytes BuiltInFontImage(const std::string& downName) { return FontImage(downName); }

size_t BuiltInFontImageSize(const std::string& downName) { return FontImageView(downName).size(); }

}  // namespace lumora
