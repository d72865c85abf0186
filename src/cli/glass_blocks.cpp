#include "cli/glass_blocks.h"

#include <algorithm>

#include "fonts/font_sets.h"

namespace lumora {
namespace {

using Layout = VfdScreenLayout;

constexpr int kMinCellColumns = 2;
constexpr int kMaxCellColumns = 8;
// A sample is lit when at least k / kLitShareBase of its dots are (k: columns
// a cell): a stroke of the 40-dot cell is some 5 dots wide, so the larger the
// samples the smaller the share a stroke covers.
constexpr int kLitShareBase = 16;

// Whether sample (sx, sy) of a glyph is lit; a cell of k columns has k
// samples across and 2k down, each (40 / k) dots square.
bool SampleLit(const GlassGlyph& glyph, int k, int sx, int sy) {
  const int x0 = sx * kLargeCell.width / k;
  const int x1 = (sx + 1) * kLargeCell.width / k;
  const int y0 = sy * kLargeCell.height / (2 * k);
  const int y1 = (sy + 1) * kLargeCell.height / (2 * k);
  int lit = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      lit += GlyphDot(glyph.font, kLargeCell, glyph.index, x, y) ? 1 : 0;
  }
  return lit * kLitShareBase >= (x1 - x0) * (y1 - y0) * k;
}

const char* Block(bool upper, bool lower) {
  if (upper && lower) return "\u2588";
  if (upper) return "\u2580";
  if (lower) return "\u2584";
  return " ";
}

}  // namespace

std::vector<std::string> GlassBlockLines(const GlassScreen& screen, int cellColumns) {
  const int k = std::clamp(cellColumns, kMinCellColumns, kMaxCellColumns);
  std::vector<std::string> out;
  for (int line = 0; line < Layout::kLines; ++line) {
    if (line > 0) out.emplace_back();
    for (int row = 0; row < k; ++row) {
      std::string text;
      for (int column = 0; column < Layout::kColumns; ++column) {
        if (column > 0) text += ' ';
        const GlassGlyph glyph = GlyphOfByte(screen, GlassByteAt(screen, line, column));
        for (int sx = 0; sx < k; ++sx) {
          text += Block(SampleLit(glyph, k, sx, 2 * row), SampleLit(glyph, k, sx, 2 * row + 1));
        }
      }
      // Trailing blanks only make the terminal wrap sooner.
      text.erase(text.find_last_not_of(' ') + 1);
      out.push_back(std::move(text));
    }
  }
  return out;
}

int GlassCellColumns(int terminalColumns) {
  // 20 cells of k columns and 19 blank columns between them.
  const int k = (terminalColumns + 1) / Layout::kColumns - 1;
  return std::clamp(k, kMinCellColumns, kMaxCellColumns);
}

}  // namespace lumora
