/*
 * Lays font sets side by side in one RGB picture and writes it as a PNG. WriteContactSheet goes
 * over the sets twice: first to compare image sizes and add up the sheet's dimensions, then to
 * have DrawSet paint them. Both passes measure with BlockOf and kSetGap, so their steps must stay
 * alike.
 */
#include "fonts/generator/contact_sheet.h"

#include <algorithm>

#include "fonts/png_image.h"

namespace lumora {

namespace {

constexpr int kGridColumns = 16;
constexpr int kCellGap = 3;  // pixels of background between cells
constexpr int kSetGap = 24;  // pixels between two sets

struct SetBlock {
  int columns;
  int rows;
  int width;
  int height;
};

SetBlock BlockOf(const FontSetRow& set) {
  const GlyphCell cell = CellOf(set);
  const int count = GlyphCount(set);
  const int columns = std::min(count, kGridColumns);
  // Rounds up so that a part-filled last row counts: 256 glyphs give 16 rows, 12 give one.
  const int rows = (count + columns - 1) / columns;
  // A 40 x 80 set of 256 glyphs takes 16 * 43 = 688 by 16 * 83 = 1328 pixels, with a gap after the
  // last cell too.
  return {columns, rows, columns * (cell.width + kCellGap), rows * (cell.height + kCellGap)};
}

void DrawSet(const ContactSheetSet& entry, int left, RgbImage& sheet) {
  const GlyphCell cell = CellOf(*entry.set);
  const SetBlock block = BlockOf(*entry.set);
  for (int glyph = 0; glyph < GlyphCount(*entry.set); ++glyph) {
    const int x0 = left + (glyph % block.columns) * (cell.width + kCellGap);
    const int y0 = (glyph / block.columns) * (cell.height + kCellGap);
    for (int y = 0; y < cell.height; ++y) {
      for (int x = 0; x < cell.width; ++x) {
        if (GlyphDot(entry.image, cell, glyph, x, y)) {
          sheet.Set(x0 + x, y0 + y, 255, 255, 255);
        } else {
          sheet.Set(x0 + x, y0 + y, 60, 60, 70);
        }
      }
    }
  }
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<ContactSheetSet>& sets,
                       std::string& err) {
  int width = 0, height = 0;
  for (const ContactSheetSet& entry : sets) {
    if (entry.image.size() != ImageSize(*entry.set)) {
      err = std::string("cannot draw ") + entry.set->downName + ": its image has " +
            std::to_string(entry.image.size()) + " bytes, not " +
            std::to_string(ImageSize(*entry.set));
      return false;
    }
    const SetBlock block = BlockOf(*entry.set);
    // The first set gets no gap: two sets 688 wide need 688 + 24 + 688 = 1400.
    width += block.width + (width > 0 ? kSetGap : 0);
    height = std::max(height, block.height);
  }
  if (width == 0) {
    err = "no font set to draw";
    return false;
  }
  RgbImage sheet(width, height);
  int left = 0;
  for (const ContactSheetSet& entry : sets) {
    DrawSet(entry, left, sheet);
    left += BlockOf(*entry.set).width + kSetGap;
  }
  return WritePngFile(path, sheet, err);
}

}  // namespace lumora
