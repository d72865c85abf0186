#include "download/font_signs.h"

#include "common/bytes.h"
#include "fonts/extra_glyphs.h"
#include "settings/catalogue.h"

namespace lumora {

char32_t SignOfKey(const std::string& key) {
  const Text text = Utf8ToText(key);
  if (text.size() == 1) return text[0];
  if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00) {
    return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
  }
  return 0;
}

SignsByCodePage SignsByCodePageOf(const GlyphCells& glyphs) {
  SignsByCodePage byPage;
  for (const auto& [page, cells] : glyphs) {
    const int32_t row = FindCodePageByName(page);
    if (row < 0) continue;
    PageSigns& signs = byPage[CodePages[static_cast<size_t>(row)].CodePageName];
    for (const auto& [key, cell] : cells) {
      if (const char32_t sign = SignOfKey(key)) signs[sign] = cell;
    }
  }
  return byPage;
}

std::vector<SignCell> SignsOfCodePage(const GlyphCells& glyphs, int codePage) {
  SignsByCodePage byPage = SignsByCodePageOf(glyphs);
  std::vector<SignCell> signs;
  for (const auto& [sign, cell] : byPage[codePage]) signs.push_back({sign, cell});
  return signs;
}

void PutSignsInForce(const ToolSettings& tool) {
  std::map<char32_t, GlyphDots> own;
  for (const auto& [key, image] : tool.glyph_images) {
    if (const char32_t sign = SignOfKey(key)) own[sign] = {image.large, image.mini};
  }
  SetOwnGlyphs(own);
  SetSignsInForce(SignsByCodePageOf(tool.glyphs));
}

}  // namespace lumora
