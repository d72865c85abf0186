/*
 * Packs black-and-white pictures into glyph bits, one bit a dot. GlyphFromPictures checks and
 * packs a picture through DotsOf; without a mini picture, ReducedToMini works from the packed
 * large glyph, so it needs no check of its own. Light sets the bits that DotAt reads back.
 */
#include "fonts/own_glyph.h"

#include <cstdio>

#include "fonts/font_sets.h"

namespace lumora {

namespace {

// Thirds of a large dot: a mini dot is 5 thirds wide and high.
constexpr int kThirds = 3;
constexpr int kMiniDotThirds = 5;

bool DotAt(const Bytes& glyph, GlyphCell cell, int x, int y) {
  return GlyphDot(glyph, cell, 0, x, y);
}

// The leftmost dot of a byte is its high bit: in the large cell (5 bytes a row), dot (10, 2) is
// byte 2 * 5 + 1 = 11, mask 80h >> 2 = 20h. Bits are set and not cleared, so the glyph must start
// zeroed.
void Light(Bytes& glyph, GlyphCell cell, int x, int y) {
  const auto at = static_cast<size_t>(y * cell.BytesPerRow() + x / 8);
  glyph[at] = static_cast<char>(static_cast<uint8_t>(glyph[at]) | (0x80u >> (x % 8)));
}

std::string PixelText(const RgbImage& image, size_t i) {
  // Seven characters such as "#FF8000" and the closing zero fill this exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", image.pixels[i], image.pixels[i + 1],
                image.pixels[i + 2]);
  return text;
}

bool DotsOf(const RgbImage& image, GlyphCell cell, const char* which, Bytes& dots,
            std::string& err) {
  if (image.width != cell.width || image.height != cell.height) {
    err = std::string("the ") + which + " picture is " + std::to_string(image.width) + " x " +
          std::to_string(image.height) + " pixels; a " + which + " glyph is " +
          std::to_string(cell.width) + " x " + std::to_string(cell.height) + ", black and white";
    return false;
  }
  dots.assign(static_cast<size_t>(cell.BytesPerGlyph()), '\0');
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      const size_t i =
          (static_cast<size_t>(y) * static_cast<size_t>(cell.width) + static_cast<size_t>(x)) * 3;
      // No channel exceeds 255, so a sum of 0 proves all three are 0, and 765 that all are 255.
      const int sum = image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
      if (sum != 0 && sum != 3 * 255) {
        err = std::string("the ") + which + " picture is not black and white: pixel (" +
              std::to_string(x) + ", " + std::to_string(y) + ") is " + PixelText(image, i) +
              "; every pixel must be black (a lit dot) or white";
        return false;
      }
      if (sum == 0) Light(dots, cell, x, y);
    }
  }
  return true;
}

}  // namespace

Bytes ReducedToMini(const Bytes& large) {
  Bytes mini(static_cast<size_t>(kMiniCell.BytesPerGlyph()), '\0');
  for (int my = 0; my < kMiniCell.height; ++my) {
    for (int mx = 0; mx < kMiniCell.width; ++mx) {
      // The covered square in thirds of a large dot, and how much of it is lit.
      int lit = 0;
      // Mini column 1 covers thirds 5 to 9: one third of large column 1, all of column 2 and one
      // third of column 3. The last column ends at 24 * 5 = 120 = 40 * 3 thirds, exactly the large
      // glyph's edge.
      for (int ty = my * kMiniDotThirds; ty < (my + 1) * kMiniDotThirds; ++ty) {
        for (int tx = mx * kMiniDotThirds; tx < (mx + 1) * kMiniDotThirds; ++tx) {
          lit += DotAt(large, kLargeCell, tx / kThirds, ty / kThirds) ? 1 : 0;
        }
      }
      // Of the 25 small squares, 13 light the dot (26 >= 25) and 12 do not (24).
      if (2 * lit >= kMiniDotThirds * kMiniDotThirds) Light(mini, kMiniCell, mx, my);
    }
  }
  return mini;
}

bool GlyphFromPictures(const RgbImage& large, const RgbImage* mini, GlyphDots& dots,
                       std::string& err) {
  GlyphDots made;
  if (!DotsOf(large, kLargeCell, "large", made.large, err)) return false;
  if (mini != nullptr) {
    if (!DotsOf(*mini, kMiniCell, "mini", made.mini, err)) return false;
  } else {
    made.mini = ReducedToMini(made.large);
  }
  // Reached only when both glyphs are made, so a failure leaves the caller's dots as they were.
  dots = std::move(made);
  return true;
}

}  // namespace lumora
