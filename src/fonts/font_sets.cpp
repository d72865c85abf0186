#include "fonts/font_sets.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace lumora {

namespace {

constexpr auto kCp = FontSetKind::kCodePage;
constexpr auto kInt = FontSetKind::kInternational;
constexpr auto kNone = Country::kUsa;  // country field of code-page sets (unused)

// Rows 1-76 of the flash catalogue with the code page (Windows number) or the
// international character set each one is drawn from. "_S", "_AT" variants
// share the code page of their base set; "CP737_S1" is ISO 8859-7 (28597).
constexpr FontSetRow kRows[] = {
    {1, "CP437", kCp, false, 437, kNone, true},
    {2, "CP437_40x40", kCp, false, 437, kNone, false},  // 40 x 40 set: not supported
    {3, "CP737", kCp, false, 737, kNone, true},
    {4, "CP737_S", kCp, false, 737, kNone, true},
    {5, "CP737_S1", kCp, false, 28597, kNone, true},
    {6, "CP850", kCp, false, 850, kNone, true},
    {7, "CP852", kCp, false, 852, kNone, true},
    {8, "CP857", kCp, false, 857, kNone, true},
    {9, "CP858", kCp, false, 858, kNone, true},
    {10, "CP860", kCp, false, 860, kNone, true},
    {11, "CP863", kCp, false, 863, kNone, true},
    {12, "CP864", kCp, false, 864, kNone, true},
    {13, "CP865", kCp, false, 865, kNone, true},
    {14, "CP866", kCp, false, 866, kNone, true},
    {15, "CP866_AT", kCp, false, 866, kNone, true},
    {16, "CP874", kCp, false, 874, kNone, true},
    {17, "CP936_GBK", kCp, false, 936, kNone, false},  // 40 x 40 GBK set: not supported
    {18, "WCP1250", kCp, false, 1250, kNone, true},
    {19, "WCP1251", kCp, false, 1251, kNone, true},
    {20, "WCP1252", kCp, false, 1252, kNone, true},
    {21, "WCP1253", kCp, false, 1253, kNone, true},
    {22, "WCP1255", kCp, false, 1255, kNone, true},
    {23, "WCP1256", kCp, false, 1256, kNone, true},
    {24, "WCP1257", kCp, false, 1257, kNone, true},
    {25, "WCP1258", kCp, false, 1258, kNone, true},
    {26, "Katakana", kCp, false, 932, kNone, true},  // half-width katakana of 932
    {27, "mini_CP437", kCp, true, 437, kNone, true},
    {28, "mini_CP737", kCp, true, 737, kNone, true},
    {29, "mini_CP737_S", kCp, true, 737, kNone, true},
    {30, "mini_CP737_S1", kCp, true, 28597, kNone, true},
    {31, "mini_CP850", kCp, true, 850, kNone, true},
    {32, "mini_CP852", kCp, true, 852, kNone, true},
    {33, "mini_CP857", kCp, true, 857, kNone, true},
    {34, "mini_CP858", kCp, true, 858, kNone, true},
    {35, "mini_CP860", kCp, true, 860, kNone, true},
    {36, "mini_CP863", kCp, true, 863, kNone, true},
    {37, "mini_CP864", kCp, true, 864, kNone, true},
    {38, "mini_CP865", kCp, true, 865, kNone, true},
    {39, "mini_CP866", kCp, true, 866, kNone, true},
    {40, "mini_CP866_AT", kCp, true, 866, kNone, true},
    {41, "mini_CP874", kCp, true, 874, kNone, true},
    {42, "mini_WCP1250", kCp, true, 1250, kNone, true},
    {43, "mini_WCP1251", kCp, true, 1251, kNone, true},
    {44, "mini_WCP1252", kCp, true, 1252, kNone, true},
    {45, "mini_WCP1253", kCp, true, 1253, kNone, true},
    {46, "mini_WCP1255", kCp, true, 1255, kNone, true},
    {47, "mini_WCP1256", kCp, true, 1256, kNone, true},
    {48, "mini_WCP1257", kCp, true, 1257, kNone, true},
    {49, "mini_WCP1258", kCp, true, 1258, kNone, true},
    {50, "mini_Katakana", kCp, true, 932, kNone, true},
    {51, "USA", kInt, false, 0, Country::kUsa, true},
    {52, "FRANCE", kInt, false, 0, Country::kFrance, true},
    {53, "GERMANY", kInt, false, 0, Country::kGermany, true},
    {54, "UK", kInt, false, 0, Country::kUk, true},
    {55, "DENMARK_I", kInt, false, 0, Country::kDenmarkI, true},
    {56, "SWEDEN", kInt, false, 0, Country::kSweden, true},
    {57, "ITALY", kInt, false, 0, Country::kItaly, true},
    {58, "SPAIN", kInt, false, 0, Country::kSpain, true},
    {59, "JAPAN", kInt, false, 0, Country::kJapan, true},
    {60, "NORWAY", kInt, false, 0, Country::kNorway, true},
    {61, "DENMARK_II", kInt, false, 0, Country::kDenmarkII, true},
    {62, "SLAVONIC", kInt, false, 0, Country::kSlavonic, true},
    {63, "RUSSIA", kInt, false, 0, Country::kRussia, true},
    {64, "mini_USA", kInt, true, 0, Country::kUsa, true},
    {65, "mini_FRANCE", kInt, true, 0, Country::kFrance, true},
    {66, "mini_GERMANY", kInt, true, 0, Country::kGermany, true},
    {67, "mini_UK", kInt, true, 0, Country::kUk, true},
    {68, "mini_DENMARK_I", kInt, true, 0, Country::kDenmarkI, true},
    {69, "mini_SWEDEN", kInt, true, 0, Country::kSweden, true},
    {70, "mini_ITALY", kInt, true, 0, Country::kItaly, true},
    {71, "mini_SPAIN", kInt, true, 0, Country::kSpain, true},
    {72, "mini_JAPAN", kInt, true, 0, Country::kJapan, true},
    {73, "mini_NORWAY", kInt, true, 0, Country::kNorway, true},
    {74, "mini_DENMARK_II", kInt, true, 0, Country::kDenmarkII, true},
    {75, "mini_SLAVONIC", kInt, true, 0, Country::kSlavonic, true},
    {76, "mini_RUSSIA", kInt, true, 0, Country::kRussia, true},
};

// The replacement characters of each international set at
// 23h 24h 40h 5Bh 5Ch 5Dh 5Eh 60h 7Bh 7Ch 7Dh 7Eh. Rows 0-10 are the usual
// ESC R tables of receipt printers and customer displays. The display's own
// Slavonic and Russia sets have no such common table; their choice is written
// down in docs/glyph-format.md.
constexpr std::u32string_view kInternational[] = {
    // USA: plain ASCII
    U"#$@[\\]^`{|}~",
    // France
    U"#$à°ç§^`éùè¨",
    // Germany
    U"#$§ÄÖÜ^`äöüß",
    // U.K.
    U"£$@[\\]^`{|}~",
    // Denmark I
    U"#$@ÆØÅ^`æøå~",
    // Sweden
    U"#¤ÉÄÖÅÜéäöåü",
    // Italy
    U"#$@°\\é^ùàòèì",
    // Spain: 23h is the peseta sign
    U"₧$@¡Ñ¿^`¨ñ}~",
    // Japan: 5Ch is the yen sign
    U"#$@[¥]^`{|}~",
    // Norway
    U"#¤ÉÆØÅÜéæøåü",
    // Denmark II
    U"#$ÉÆØÅÜéæøåü",
    // Slavonic: the Latin Slavic letters of the 7-bit Yugoslav standard at
    // 40h-7Eh (Ž Š Đ Ć Č and lower case), and the Czech ě ř at 23h, 24h.
    U"ěřŽŠĐĆČžšđćč",
    // Russia: the twelve most frequent Russian capitals that no Latin capital
    // looks like, in alphabetical order; with the look-alikes А В Е К М Н О Р
    // С Т У Х they write most upper-case Russian words.
    U"БГДЗИЙЛПЧЫЬЯ",
};
static_assert(std::all_of(std::begin(kInternational), std::end(kInternational),
                          [](std::u32string_view row) {
                            return row.size() == kInternationalGlyphs;
                          }));

}  // namespace

int InternationalSlot(uint8_t code) {
  const auto* it = std::find(kInternationalCodes.begin(), kInternationalCodes.end(), code);
  return it == kInternationalCodes.end() ? -1 : static_cast<int>(it - kInternationalCodes.begin());
}

std::span<const FontSetRow> FontSetRows() { return kRows; }

const FontSetRow* FindFontSet(std::string_view downName) {
  for (const auto& row : kRows) {
    if (downName == row.downName) return &row;
  }
  return nullptr;
}

GlyphCell CellOf(const FontSetRow& set) { return set.mini ? kMiniCell : kLargeCell; }

int GlyphCount(const FontSetRow& set) {
  return set.kind == FontSetKind::kCodePage ? kCodePageGlyphs : kInternationalGlyphs;
}

size_t ImageSize(const FontSetRow& set) {
  if (!set.supported) return 0;
  return static_cast<size_t>(GlyphCount(set)) * static_cast<size_t>(CellOf(set).BytesPerGlyph());
}

std::array<char32_t, kInternationalGlyphs> InternationalChars(Country country) {
  std::array<char32_t, kInternationalGlyphs> chars{};
  const std::u32string_view row = kInternational[static_cast<int>(country)];
  std::copy(row.begin(), row.end(), chars.begin());
  return chars;
}

bool GlyphDot(std::string_view image, GlyphCell cell, int glyph, int x, int y) {
  const size_t index = static_cast<size_t>(glyph) * static_cast<size_t>(cell.BytesPerGlyph()) +
                       static_cast<size_t>(y * cell.BytesPerRow() + x / 8);
  return (static_cast<uint8_t>(image[index]) & (0x80u >> (x % 8))) != 0;
}

}  // namespace lumora
