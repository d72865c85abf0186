#pragma once
// A picture of the display's screen: two lines of twenty characters, each a
// cell of 40 x 80 dots drawn from a large code-page font image, glowing
// blue-green on dark glass as the vacuum fluorescent display shows them.
//
// Usage (for example to save a snapshot of the simulated display):
//
//   const GlassScreen screen{{line1, line2}, FontImageView("CP437"),
//                            FontImageView("GERMANY"), brightness};
//   std::string err;
//   if (!RenderVfdScreenPng("screen.png", screen, err)) { report(err); }
//
// The simulated display's snapshot and the tool's preview (glass_preview.h)
// both draw through RenderVfdScreen, so their pictures are equal whenever
// their lines and fonts are.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "fonts/png_image.h"

namespace lumora {

// Where the dots go in the picture, in pixels.
struct VfdScreenLayout {
  static constexpr int kLines = 2;
  static constexpr int kColumns = 20;
  static constexpr int kDotPitch = 3;    // from one dot's centre to the next
  static constexpr int kMargin = 24;     // glass around the characters
  static constexpr int kColumnGap = 6;   // between two characters of a line
  static constexpr int kLineGap = 18;    // between the two lines
  static constexpr int kCellWidth = 40;  // dots
  static constexpr int kCellHeight = 80;

  static constexpr int Width() {
    return 2 * kMargin + kColumns * kCellWidth * kDotPitch + (kColumns - 1) * kColumnGap;
  }
  static constexpr int Height() {
    return 2 * kMargin + kLines * kCellHeight * kDotPitch + (kLines - 1) * kLineGap;
  }
  // The centre pixel of dot (dotX, dotY) of the character at line 0..1, column 0..19.
  static constexpr int DotCentreX(int column, int dotX) {
    return kMargin + column * (kCellWidth * kDotPitch + kColumnGap) + dotX * kDotPitch +
           kDotPitch / 2;
  }
  static constexpr int DotCentreY(int line, int dotY) {
    return kMargin + line * (kCellHeight * kDotPitch + kLineGap) + dotY * kDotPitch + kDotPitch / 2;
  }
};

// What the glass shows: the raw bytes of the two lines (at most 20 each;
// shorter lines are filled with blanks) and the fonts they are drawn with.
// Every byte is drawn from the code-page image, except the twelve bytes an
// international character set replaces (23h 24h 40h 5Bh 5Ch 5Dh 5Eh 60h 7Bh 7Ch
// 7Dh 7Eh), which come from the international image when one is given. Bytes
// 00h-1Fh have blank glyphs in every set.
struct GlassScreen {
  std::array<Bytes, 2> lines;
  std::string_view codePageFont;       // a large code-page image (102400 bytes)
  std::string_view internationalFont;  // a large international image (4800 bytes), or empty
  int brightness = 4;                  // the display's level, 1 (dimmest) to 4
};

// The glyph a cell shows: byte `code` of a line, from the international image
// for the twelve codes it replaces, else from the code-page image.
struct GlassGlyph {
  std::string_view font;
  int index = 0;
};
GlassGlyph GlyphOfByte(const GlassScreen& screen, uint8_t code);
// The byte of line 0..1, column 0..19: a blank past the end of a short line.
uint8_t GlassByteAt(const GlassScreen& screen, int line, int column);

// Draws the screen into image. Fails with a message in err (and leaves image
// untouched) when codePageFont is not a large code-page image, internationalFont
// is neither empty nor a large international image, a line is longer than 20
// bytes, or brightness is outside 1..4.
bool RenderVfdScreen(const GlassScreen& screen, RgbImage& image, std::string& err);

// The same, saved as a PNG file at path (replaced only when the new picture is
// complete).
bool RenderVfdScreenPng(const std::string& path, const GlassScreen& screen, std::string& err);

}  // namespace lumora
