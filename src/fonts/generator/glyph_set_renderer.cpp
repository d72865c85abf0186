#include "fonts/generator/glyph_set_renderer.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumora {

namespace {

// Box-drawing and block characters fill the cell edge to edge.
constexpr char32_t kFirstCellFill = 0x2500;
constexpr char32_t kLastCellFill = 0x259F;
constexpr char32_t kFullBlock = 0x2588;
// A dot is set when the outline covers at least half of it.
constexpr int kInkThreshold = 128;
// Attempts at narrowing a character that is wider than the cell.
constexpr int kNarrowAttempts = 8;

struct Margins {
  int x;  // blank dots kept at the left and at the right of a character
  int y;  // blank dots kept above and below the tallest character
};

Margins MarginsOf(GlyphCell cell) { return cell.width >= 40 ? Margins{2, 2} : Margins{1, 1}; }

// Box-drawing and block characters of a face that has a full block to
// measure them by are stretched over the whole cell.
bool IsStretched(FT_Face face, char32_t c) {
  return c >= kFirstCellFill && c <= kLastCellFill && FT_Get_Char_Index(face, kFullBlock) != 0;
}

std::string CodePointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// The dots of one rendered character, trimmed to its ink. left is the column
// of the first dot right of the origin, top the number of rows above the
// baseline.
struct Ink {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> dots;  // rows x width, 1 = set

  bool Empty() const { return width == 0; }
  bool At(int x, int y) const { return dots[static_cast<size_t>(y * width + x)] != 0; }
};

bool SetPixelSize(FT_Face face, double xPixels, double yPixels, std::string& err) {
  const auto w = static_cast<FT_F26Dot6>(std::lround(xPixels * 64.0));
  const auto h = static_cast<FT_F26Dot6>(std::lround(yPixels * 64.0));
  // At 72 dots per inch a point is a pixel.
  const FT_Error rc = FT_Set_Char_Size(face, w, h, 72, 72);
  if (rc != 0) {
    err = std::string("cannot size font ") + face->family_name + ": FreeType error " +
          std::to_string(rc);
    return false;
  }
  return true;
}

const uint8_t* BitmapRow(const FT_Bitmap& bm, int y) {
  const int pitch = bm.pitch;
  const int row = pitch >= 0 ? y : static_cast<int>(bm.rows) - 1 - y;
  return bm.buffer + static_cast<ptrdiff_t>(row) * std::abs(pitch);
}

// Renders c at the face's current size, its outline moved by (dx, dy) in
// 1/64 pixels, and keeps the dots at or over the threshold.
bool Rasterise(FT_Face face, char32_t c, FT_Pos dx, FT_Pos dy, Ink& ink, std::string& err) {
  const FT_UInt index = FT_Get_Char_Index(face, c);
  FT_Error rc = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
  if (rc == 0 && face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) rc = -1;
  if (rc == 0) {
    FT_Outline_Translate(&face->glyph->outline, dx, dy);
    rc = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
  }
  if (rc != 0) {
    err = "cannot render " + CodePointName(c) + " from " + face->family_name + ": FreeType error " +
          std::to_string(rc);
    return false;
  }
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int width = static_cast<int>(bm.width);
  const int rows = static_cast<int>(bm.rows);
  int minX = width, maxX = -1, minY = rows, maxY = -1;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = BitmapRow(bm, y);
    for (int x = 0; x < width; ++x) {
      if (row[x] < kInkThreshold) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  ink = Ink{};
  if (maxX < 0) return true;
  ink.left = face->glyph->bitmap_left + minX;
  ink.top = face->glyph->bitmap_top - minY;
  ink.width = maxX - minX + 1;
  ink.rows = maxY - minY + 1;
  ink.dots.assign(static_cast<size_t>(ink.width * ink.rows), 0);
  for (int y = 0; y < ink.rows; ++y) {
    const uint8_t* row = BitmapRow(bm, minY + y);
    for (int x = 0; x < ink.width; ++x) {
      ink.dots[static_cast<size_t>(y * ink.width + x)] = row[minX + x] >= kInkThreshold ? 1 : 0;
    }
  }
  return true;
}

void SetDot(Bytes& image, GlyphCell cell, int glyph, int x, int y) {
  const size_t index = static_cast<size_t>(glyph) * static_cast<size_t>(cell.BytesPerGlyph()) +
                       static_cast<size_t>(y * cell.BytesPerRow() + x / 8);
  image[index] = static_cast<char>(static_cast<uint8_t>(image[index]) | (0x80u >> (x % 8)));
}

// Copies ink into the cell with its top-left dot at (x0, y0); dots outside the
// cell are dropped.
void PlaceInk(const Ink& ink, int x0, int y0, GlyphCell cell, int glyph, Bytes& image) {
  for (int y = 0; y < ink.rows; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      const int cx = x0 + x, cy = y0 + y;
      if (!ink.At(x, y) || cx < 0 || cy < 0 || cx >= cell.width || cy >= cell.height) continue;
      SetDot(image, cell, glyph, cx, cy);
    }
  }
}

// Draws a box-drawing or block character so that the face's full block
// covers the cell exactly.
bool RenderStretched(FT_Face face, char32_t c, GlyphCell cell, int glyph, Bytes& image,
                     std::string& err) {
  const FT_UInt block = FT_Get_Char_Index(face, kFullBlock);
  FT_BBox box{};  // in font units
  if (FT_Load_Glyph(face, block, FT_LOAD_NO_SCALE) == 0 &&
      face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
  }
  if (box.xMax <= box.xMin || box.yMax <= box.yMin) {
    err = std::string("cannot measure the full block of ") + face->family_name;
    return false;
  }
  const double sx = cell.width / static_cast<double>(box.xMax - box.xMin);
  const double sy = cell.height / static_cast<double>(box.yMax - box.yMin);
  if (!SetPixelSize(face, sx * face->units_per_EM, sy * face->units_per_EM, err)) return false;
  // Move the block's bottom-left corner onto the origin.
  const auto dx = static_cast<FT_Pos>(std::lround(-box.xMin * sx * 64.0));
  const auto dy = static_cast<FT_Pos>(std::lround(-box.yMin * sy * 64.0));
  Ink ink;
  if (!Rasterise(face, c, dx, dy, ink, err)) return false;
  PlaceInk(ink, ink.left, cell.height - ink.top, cell, glyph, image);
  return true;
}

// The largest whole pixel size at which the primary font's advance and its
// ascender-to-descender height fit inside the cell's margins.
int BaseSize(FT_Face primary, GlyphCell cell, Margins margins, std::string& err) {
  const FT_UInt m = FT_Get_Char_Index(primary, U'M');
  if (m == 0 || FT_Load_Glyph(primary, m, FT_LOAD_NO_SCALE) != 0) {
    err = std::string("cannot measure font ") + primary->family_name + ": it has no letter M";
    return 0;
  }
  const double advance = static_cast<double>(primary->glyph->metrics.horiAdvance);
  const double height = static_cast<double>(primary->ascender - primary->descender);
  const double upem = primary->units_per_EM;
  const double byWidth = (cell.width - 2 * margins.x) * upem / advance;
  const double byHeight = (cell.height - 2 * margins.y) * upem / height;
  return static_cast<int>(std::floor(std::min(byWidth, byHeight)));
}

// Renders c at pixel size p, narrowed when its ink is wider than maxWidth.
bool RenderFitted(FT_Face face, char32_t c, int p, int maxWidth, Ink& ink, bool& narrowed,
                  std::string& err) {
  double xScale = 1.0;
  narrowed = false;
  for (int attempt = 0; attempt <= kNarrowAttempts; ++attempt) {
    if (!SetPixelSize(face, p * xScale, p, err) || !Rasterise(face, c, 0, 0, ink, err)) {
      return false;
    }
    if (ink.width <= maxWidth) return true;
    narrowed = true;
    // Ink grows about linearly with the scale; step a little further so that
    // rounding does not leave it one dot too wide.
    xScale *= (maxWidth - 0.5) / ink.width;
  }
  err = "cannot narrow " + CodePointName(c) + " to " + std::to_string(maxWidth) + " dots";
  return false;
}

}  // namespace

bool RenderGlyphSet(const std::vector<char32_t>& chars, GlyphCell cell, const FontChain& chain,
                    Bytes& image, GlyphSetMetrics& metrics, std::string& err) {
  if (!chain.IsOpen()) {
    err = "no fonts open";
    return false;
  }
  std::vector<FT_Face> faces(chars.size(), nullptr);
  std::string missing;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == 0) continue;
    faces[i] = chain.FaceFor(chars[i]);
    if (!faces[i]) missing += (missing.empty() ? "" : " ") + CodePointName(chars[i]);
  }
  if (!missing.empty()) {
    err = "no font of the chain has " + missing;
    return false;
  }

  const Margins margins = MarginsOf(cell);
  const int availWidth = cell.width - 2 * margins.x;
  const int availHeight = cell.height - 2 * margins.y;
  FT_Face primary = chain.Primary();
  int p = BaseSize(primary, cell, margins, err);
  if (p <= 0) return false;

  std::vector<Ink> inks(chars.size());
  while (p > 0) {
    // The baseline that centres the primary font's ascender and descender in
    // the cell; sets whose characters stay within them all share it.
    const double scale = static_cast<double>(p) / primary->units_per_EM;
    const int designAscent = static_cast<int>(std::ceil(primary->ascender * scale));
    const int designDescent = static_cast<int>(std::ceil(-primary->descender * scale));
    const int designBaseline =
        margins.y + (availHeight - (designAscent + designDescent)) / 2 + designAscent;
    int ascent = designAscent;
    int descent = designDescent;
    int narrowed = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
      inks[i] = Ink{};
      if (chars[i] == 0 || IsStretched(faces[i], chars[i])) continue;
      bool wasNarrowed = false;
      if (!RenderFitted(faces[i], chars[i], p, availWidth, inks[i], wasNarrowed, err)) {
        return false;
      }
      if (inks[i].Empty()) {
        err = "character " + CodePointName(chars[i]) + " draws no dots";
        return false;
      }
      narrowed += wasNarrowed ? 1 : 0;
      ascent = std::max(ascent, inks[i].top);
      descent = std::max(descent, inks[i].rows - inks[i].top);
    }
    if (ascent + descent <= availHeight) {
      metrics.pixelSize = p;
      // Move the baseline only as far as a taller character needs.
      metrics.baseline =
          std::clamp(designBaseline, margins.y + ascent, cell.height - margins.y - descent);
      metrics.narrowed = narrowed;
      break;
    }
    // The set is too tall at this size: shrink in proportion, at least by one.
    p = std::min(p - 1, p * availHeight / (ascent + descent));
  }
  if (p <= 0) {
    err = "the characters do not fit a cell of " + std::to_string(cell.width) + " x " +
          std::to_string(cell.height) + " dots";
    return false;
  }

  image.assign(chars.size() * static_cast<size_t>(cell.BytesPerGlyph()), '\0');
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == 0) continue;
    const int glyph = static_cast<int>(i);
    if (IsStretched(faces[i], chars[i])) {
      if (!RenderStretched(faces[i], chars[i], cell, glyph, image, err)) return false;
      continue;
    }
    const Ink& ink = inks[i];
    PlaceInk(ink, (cell.width - ink.width) / 2, metrics.baseline - ink.top, cell, glyph, image);
  }
  return true;
}

bool RenderFontSet(const FontSetRow& set, const FontChain& chain, Bytes& image,
                   GlyphSetMetrics& metrics, std::string& err) {
  if (!set.supported) {
    err = std::string(set.downName) + " has no built-in image";
    return false;
  }
  if (!RenderGlyphSet(SetCharacters(set), CellOf(set), chain, image, metrics, err)) {
    err = std::string(set.downName) + ": " + err;
    return false;
  }
  return true;
}

bool RenderAllFontSets(const FontChain& chain, Bytes& images, std::string& err,
                       const FontSetProgress& progress) {
  images.clear();
  for (const FontSetRow& set : FontSetRows()) {
    if (!set.supported) continue;
    Bytes image;
    GlyphSetMetrics metrics;
    if (!RenderFontSet(set, chain, image, metrics, err)) return false;
    images += image;
    if (progress) progress(set, metrics);
  }
  return true;
}

}  // namespace lumora
