#pragma once
// The font rows of the flash catalogue (rows 1-76) and the layout of their
// images, as the display's firmware reads them (see docs/glyph-format.md).
//
// A glyph is a cell of width x height dots, 1 bit a dot, rows from top to
// bottom, each row in (width / 8) bytes, most significant bit leftmost. A
// code-page set holds the 256 glyphs of its code page in byte order; an
// international set holds the 12 glyphs that the international character set
// replaces, in the order of kInternationalCodes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"

namespace lumora {

struct GlyphCell {
  int width;   // dots, a multiple of 8
  int height;  // dots
  constexpr int BytesPerRow() const { return width / 8; }
  constexpr int BytesPerGlyph() const { return BytesPerRow() * height; }
};

constexpr GlyphCell kLargeCell{40, 80};  // rows 1-26 and 51-63: 400 bytes a glyph
constexpr GlyphCell kMiniCell{24, 48};   // rows 27-50 and 64-76: 144 bytes a glyph

constexpr int kCodePageGlyphs = 256;
constexpr int kInternationalGlyphs = 12;
// Bytes 00h-1Fh of a code-page set are blank: they are commands, never shown.
constexpr int kFirstShownCode = 0x20;

// The codes an international character set replaces, in the order of its glyphs.
constexpr std::array<uint8_t, kInternationalGlyphs> kInternationalCodes = {
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};

// Slot 0..11 of code in an international set, or -1 when the set keeps it.
int InternationalSlot(uint8_t code);

enum class FontSetKind { kCodePage, kInternational };

// International character sets, in the display's own numbering (ESC R n),
// which counts from 0 (kUsa) to 12 (kRussia).
enum class Country {
  kUsa,
  kFrance,
  kGermany,
  kUk,
  kDenmarkI,
  kSweden,
  kItaly,
  kSpain,
  kJapan,
  kNorway,
  kDenmarkII,
  kSlavonic,
  kRussia
};
static_assert(static_cast<int>(Country::kRussia) == 12);

struct FontSetRow {
  int row;               // catalogue row 1..76
  const char* downName;  // the row's name, the key of its built-in image
  FontSetKind kind;
  bool mini;        // 24 x 48 cells instead of 40 x 80
  int codePage;     // Windows code page of a code-page set; 0 for an international set
  Country country;  // of an international set
  bool supported;   // rows 2 and 17 (40 x 40 sets) have no image
};

// Rows 1-76 in row order.
std::span<const FontSetRow> FontSetRows();
// The row named downName (exact, case-sensitive), or nullptr.
const FontSetRow* FindFontSet(std::string_view downName);

GlyphCell CellOf(const FontSetRow& set);
int GlyphCount(const FontSetRow& set);
// Bytes of the set's image: 102400, 36864, 4800 or 1728; 0 for an unsupported row.
size_t ImageSize(const FontSetRow& set);

// The characters of an international set, in the order of kInternationalCodes.
std::array<char32_t, kInternationalGlyphs> InternationalChars(Country country);

// What glyph a code-page byte shows: the character it decodes to through the
// tool's own code-page conversion, or 0 when the cell stays blank (bytes
// 00h-1Fh, control characters, spaces, invisible format characters, private-use
// characters and bytes the code page leaves undefined).
char32_t ShownCharacter(int codePage, uint8_t code);

// The characters of a set's glyphs in order (256 or 12); 0 marks a blank cell.
std::vector<char32_t> SetCharacters(const FontSetRow& set);

// True when dot (x, y) of glyph index `glyph` in image is set. The image must
// hold the glyph (callers check the size first).
bool GlyphDot(std::string_view image, GlyphCell cell, int glyph, int x, int y);

}  // namespace lumora
