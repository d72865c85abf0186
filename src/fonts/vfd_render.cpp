/*
 * Draws the simulated glass from raw line bytes and font images. RenderVfdScreen checks its
 * inputs, prepares one lit and one unlit dot for the chosen brightness, fills the picture with the
 * glass colour and then copies one of the two dots into place for each dot of each cell.
 * GlyphOfByte decides which font a byte is drawn from. The drawing loops index fonts and levels
 * without checks of their own, so CheckInputs has to pass first.
 */
#include "fonts/vfd_render.h"

#include <cstring>

#include "fonts/font_sets.h"

namespace lumora {

namespace {

using Layout = VfdScreenLayout;
// The layout places the cells and kLargeCell drives the loops over their dots; if the two
// differed, glyphs would overlap or leave gaps.
static_assert(Layout::kCellWidth == kLargeCell.width && Layout::kCellHeight == kLargeCell.height);
static_assert(Layout::kDotPitch == 3, "a dot is drawn as a 3 x 3 block of pixels");

struct Rgb {
  double r, g, b;
};

constexpr Rgb kGlass{10, 14, 16};       // the dark glass between dots
constexpr Rgb kUnlitDot{22, 32, 34};    // an unlit dot's grid, barely visible
constexpr Rgb kPhosphor{90, 255, 215};  // a lit dot at full brightness
// Light of a lit dot's 3 x 3 block: full in the centre, a glow around it.
constexpr double kGlowSide = 0.70;
constexpr double kGlowCorner = 0.45;
// Brightness levels 1..4 as a share of full light.
constexpr double kLevels[4] = {0.35, 0.55, 0.78, 1.0};

// A dot is as wide as the dot pitch, so neighbouring dots touch without overlapping.
constexpr int kDotSide = Layout::kDotPitch;
constexpr size_t kDotRowBytes = kDotSide * 3;  // one pixel row of a dot, RGB

// Adds light to the glass colour and caps the sum, which would otherwise not fit a byte: green at
// the centre of a fully lit dot is 14 + 255 = 269 and becomes 255. Fractions are cut off, not
// rounded.
uint8_t Channel(double glass, double light) {
  const double v = glass + light;
  return static_cast<uint8_t>(v > 255.0 ? 255.0 : v);
}

// The pixels of one dot, row by row: a typing preview draws 64000 of them, so
// they are worked out once and copied.
struct DotPixels {
  uint8_t rows[kDotSide][kDotRowBytes];
};

// The level affects lit dots only. At brightness 1 a side pixel gets 0.70 * 0.35 = 0.245 of the
// phosphor's light: red 10 + 22.05 gives 32, green 14 + 62.475 gives 76, blue 16 + 52.675 gives
// 68.
DotPixels MakeDot(bool lit, double level) {
  DotPixels dot{};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const bool centre = dx == 0 && dy == 0;
      // dx and dy run from -1 to 1 around the centre, so adding 1 makes them indexes 0 to 2.
      uint8_t* px = &dot.rows[dy + 1][static_cast<size_t>(dx + 1) * 3];
      if (!lit) {
        const Rgb& c = centre ? kUnlitDot : kGlass;
        px[0] = Channel(c.r, 0);
        px[1] = Channel(c.g, 0);
        px[2] = Channel(c.b, 0);
        continue;
      }
      const double share = centre ? 1.0 : (dx == 0 || dy == 0) ? kGlowSide : kGlowCorner;
      const double k = share * level;
      px[0] = Channel(kGlass.r, kPhosphor.r * k);
      px[1] = Channel(kGlass.g, kPhosphor.g * k);
      px[2] = Channel(kGlass.b, kPhosphor.b * k);
    }
  }
  return dot;
}

// Sets the first pixel row and copies it to the rows below. What no dot covers later, such as
// space between cells, keeps this colour.
void FillWithGlass(RgbImage& image) {
  const uint8_t glass[3] = {Channel(kGlass.r, 0), Channel(kGlass.g, 0), Channel(kGlass.b, 0)};
  const size_t rowBytes = static_cast<size_t>(image.width) * 3;
  for (size_t i = 0; i < rowBytes; i += 3) std::memcpy(&image.pixels[i], glass, 3);
  for (int y = 1; y < image.height; ++y) {
    std::memcpy(&image.pixels[static_cast<size_t>(y) * rowBytes], image.pixels.data(), rowBytes);
  }
}

// An empty international font is allowed and means that none is used; one of the wrong size is an
// error.
bool CheckInputs(const GlassScreen& screen, std::string& err) {
  const size_t codePageSize = static_cast<size_t>(kCodePageGlyphs * kLargeCell.BytesPerGlyph());
  const size_t interSize = static_cast<size_t>(kInternationalGlyphs * kLargeCell.BytesPerGlyph());
  if (screen.codePageFont.size() != codePageSize) {
    err = "the code-page font image has " + std::to_string(screen.codePageFont.size()) +
          " bytes; a large set has " + std::to_string(codePageSize);
    return false;
  }
  if (!screen.internationalFont.empty() && screen.internationalFont.size() != interSize) {
    err = "the international font image has " + std::to_string(screen.internationalFont.size()) +
          " bytes; a large international set has " + std::to_string(interSize);
    return false;
  }
  for (size_t i = 0; i < screen.lines.size(); ++i) {
    if (screen.lines[i].size() > static_cast<size_t>(Layout::kColumns)) {
      err = "line " + std::to_string(i + 1) + " has " + std::to_string(screen.lines[i].size()) +
            " bytes; the screen shows " + std::to_string(Layout::kColumns);
      return false;
    }
  }
  if (screen.brightness < 1 || screen.brightness > 4) {
    err = "brightness must be 1 to 4, not " + std::to_string(screen.brightness);
    return false;
  }
  return true;
}

}  // namespace

// The index counts glyphs within the returned font: the slot for an international glyph, the byte
// itself for a code-page glyph. A negative slot means the byte keeps its code-page glyph.
GlassGlyph GlyphOfByte(const GlassScreen& screen, uint8_t code) {
  const int slot = screen.internationalFont.empty() ? -1 : InternationalSlot(code);
  if (slot >= 0) return {screen.internationalFont, slot};
  return {screen.codePageFont, code};
}

// Line and column count from 0. Cells past the end of a short line read as blanks, so lines need
// no padding.
uint8_t GlassByteAt(const GlassScreen& screen, int line, int column) {
  const Bytes& text = screen.lines[static_cast<size_t>(line)];
  const auto at = static_cast<size_t>(column);
  return static_cast<uint8_t>(at < text.size() ? text[at] : ' ');
}

bool RenderVfdScreen(const GlassScreen& screen, RgbImage& image, std::string& err) {
  if (!CheckInputs(screen, err)) return false;
  const double level = kLevels[screen.brightness - 1];
  const DotPixels lit = MakeDot(true, level);
  const DotPixels unlit = MakeDot(false, level);
  RgbImage out(Layout::Width(), Layout::Height());
  FillWithGlass(out);
  const size_t rowBytes = static_cast<size_t>(out.width) * 3;
  for (int line = 0; line < Layout::kLines; ++line) {
    for (int column = 0; column < Layout::kColumns; ++column) {
      const GlassGlyph glyph = GlyphOfByte(screen, GlassByteAt(screen, line, column));
      // Layout gives dot centres, so half a dot (3 / 2 = 1 pixel) is taken off to reach the edge.
      // left is in bytes, top in pixel rows: a centre at x = 7 starts at pixel 6, byte 18.
      const size_t left = static_cast<size_t>(Layout::DotCentreX(column, 0) - kDotSide / 2) * 3;
      for (int dy = 0; dy < kLargeCell.height; ++dy) {
        const size_t top = static_cast<size_t>(Layout::DotCentreY(line, dy) - kDotSide / 2);
        for (int dx = 0; dx < kLargeCell.width; ++dx) {
          const DotPixels& dot =
              GlyphDot(glyph.font, kLargeCell, glyph.index, dx, dy) ? lit : unlit;
          const size_t x = left + static_cast<size_t>(dx) * kDotRowBytes;
          for (size_t r = 0; r < kDotSide; ++r) {
            // Copies one pixel row of the dot, 9 bytes, at a time, as its three rows lie a whole
            // picture row apart.
            std::memcpy(&out.pixels[(top + r) * rowBytes + x], dot.rows[r], kDotRowBytes);
          }
        }
      }
    }
  }
  // Handed over only when complete, so image is unchanged if the checks fail.
  image = std::move(out);
  return true;
}

bool RenderVfdScreenPng(const std::string& path, const GlassScreen& screen, std::string& err) {
  RgbImage image;
  if (!RenderVfdScreen(screen, image, err)) return false;
  return WritePngFile(path, image, err);
}

}  // namespace lumora
