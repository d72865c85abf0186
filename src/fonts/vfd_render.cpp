#include "fonts/vfd_render.h"

#include "fonts/font_sets.h"

namespace lumora {

namespace {

using Layout = VfdScreenLayout;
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

uint8_t Channel(double glass, double light) {
  const double v = glass + light;
  return static_cast<uint8_t>(v > 255.0 ? 255.0 : v);
}

void PaintDot(RgbImage& image, int cx, int cy, bool lit, double level) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const bool centre = dx == 0 && dy == 0;
      if (!lit) {
        const Rgb& c = centre ? kUnlitDot : kGlass;
        image.Set(cx + dx, cy + dy, Channel(c.r, 0), Channel(c.g, 0), Channel(c.b, 0));
        continue;
      }
      const double share = centre ? 1.0 : (dx == 0 || dy == 0) ? kGlowSide : kGlowCorner;
      const double k = share * level;
      image.Set(cx + dx, cy + dy, Channel(kGlass.r, kPhosphor.r * k),
                Channel(kGlass.g, kPhosphor.g * k), Channel(kGlass.b, kPhosphor.b * k));
    }
  }
}

bool CheckInputs(const std::array<Bytes, 2>& lines, const Bytes& codePageFont,
                 const Bytes& interFont, int brightness, std::string& err) {
  const size_t codePageSize = static_cast<size_t>(kCodePageGlyphs * kLargeCell.BytesPerGlyph());
  const size_t interSize = static_cast<size_t>(kInternationalGlyphs * kLargeCell.BytesPerGlyph());
  if (codePageFont.size() != codePageSize) {
    err = "the code-page font image has " + std::to_string(codePageFont.size()) +
          " bytes; a large set has " + std::to_string(codePageSize);
    return false;
  }
  if (!interFont.empty() && interFont.size() != interSize) {
    err = "the international font image has " + std::to_string(interFont.size()) +
          " bytes; a large international set has " + std::to_string(interSize);
    return false;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > static_cast<size_t>(Layout::kColumns)) {
      err = "line " + std::to_string(i + 1) + " has " + std::to_string(lines[i].size()) +
            " bytes; the screen shows " + std::to_string(Layout::kColumns);
      return false;
    }
  }
  if (brightness < 1 || brightness > 4) {
    err = "brightness must be 1 to 4, not " + std::to_string(brightness);
    return false;
  }
  return true;
}

}  // namespace

bool RenderVfdScreen(const std::array<Bytes, 2>& lines, const Bytes& codePageFont,
                     const Bytes& interFont, int brightness, RgbImage& image, std::string& err) {
  if (!CheckInputs(lines, codePageFont, interFont, brightness, err)) return false;
  const double level = kLevels[brightness - 1];
  RgbImage out(Layout::Width(), Layout::Height());
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.Set(x, y, Channel(kGlass.r, 0), Channel(kGlass.g, 0), Channel(kGlass.b, 0));
    }
  }
  for (int line = 0; line < Layout::kLines; ++line) {
    const Bytes& text = lines[static_cast<size_t>(line)];
    for (int column = 0; column < Layout::kColumns; ++column) {
      const auto code = static_cast<uint8_t>(
          static_cast<size_t>(column) < text.size() ? text[static_cast<size_t>(column)] : ' ');
      const int slot = interFont.empty() ? -1 : InternationalSlot(code);
      const Bytes& font = slot >= 0 ? interFont : codePageFont;
      const int glyph = slot >= 0 ? slot : code;
      for (int dy = 0; dy < kLargeCell.height; ++dy) {
        for (int dx = 0; dx < kLargeCell.width; ++dx) {
          PaintDot(out, Layout::DotCentreX(column, dx), Layout::DotCentreY(line, dy),
                   GlyphDot(font, kLargeCell, glyph, dx, dy), level);
        }
      }
    }
  }
  image = std::move(out);
  return true;
}

bool RenderVfdScreenPng(const std::string& path, const std::array<Bytes, 2>& lines,
                        const Bytes& codePageFont, const Bytes& interFont, int brightness,
                        std::string& err) {
  RgbImage image;
  if (!RenderVfdScreen(lines, codePageFont, interFont, brightness, image, err)) return false;
  return WritePngFile(path, image, err);
}

}  // namespace lumora
