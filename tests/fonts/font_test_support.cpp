/*
 * Reads glyph dots one at a time through GlyphDot to count them, find them near the cell's edge or
 * draw them as text, and splits the build's font list into its entries.
 */
#include "font_test_support.h"

namespace lumora::testing {

std::vector<std::string> BuildFontChain() {
  std::vector<std::string> fonts;
  const std::string chain = LUMORA_FONT_CHAIN;
  size_t start = 0;
  while (start < chain.size()) {
    const size_t bar = chain.find('|', start);
    // The last entry may have no bar after it and then runs to the end; start passes chain.size()
    // and the loop stops.
    const size_t end = bar == std::string::npos ? chain.size() : bar;
    fonts.push_back(chain.substr(start, end - start));
    start = end + 1;
  }
  return fonts;
}

int DotCount(const Bytes& image, GlyphCell cell, int glyph) {
  int count = 0;
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) count += GlyphDot(image, cell, glyph, x, y) ? 1 : 0;
  }
  return count;
}

bool HasDotInMargin(const Bytes& image, GlyphCell cell, int glyph, int margin) {
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      // With margin 2 in a 40 x 80 cell, columns 0, 1, 38 and 39 and rows 0, 1, 78 and 79 count.
      const bool inMargin =
          x < margin || x >= cell.width - margin || y < margin || y >= cell.height - margin;
      if (inMargin && GlyphDot(image, cell, glyph, x, y)) return true;
    }
  }
  return false;
}

std::string GlyphPicture(const Bytes& image, GlyphCell cell, int glyph) {
  std::string picture;
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) picture += GlyphDot(image, cell, glyph, x, y) ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

}  // namespace lumora::testing
