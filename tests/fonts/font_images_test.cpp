// The built-in font images: their sizes against the flash layout, known
// glyphs, every shown character drawn, and the images matching a fresh render.
#include "fonts/font_images.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "common/codepage.h"
#include "font_test_support.h"
#include "fonts/font_sets.h"
#include "fonts/generator/font_chain.h"
#include "fonts/generator/glyph_set_renderer.h"

namespace lumora {
namespace {

using testing::DotCount;
using testing::GlyphPicture;
using testing::HasDotInMargin;

const FontSetRow& Row(const char* name) {
  const FontSetRow* row = FindFontSet(name);
  EXPECT_NE(row, nullptr) << name;
  return *row;
}

TEST(FontImages, EachSupportedRowHasAnImageOfItsKindsSize) {
  for (const FontSetRow& set : FontSetRows()) {
    SCOPED_TRACE(set.downName);
    const Bytes image = FontImage(set.downName);
    if (!set.supported) {
      EXPECT_TRUE(image.empty());
      continue;
    }
    size_t expected = 0;
    if (set.kind == FontSetKind::kCodePage)
      expected = set.mini ? 36864 : 102400;
    else
      expected = set.mini ? 1728 : 4800;
    EXPECT_EQ(image.size(), expected);
  }
}

TEST(FontImages, RowsTwoAndSeventeenAndForeignNamesHaveNoImage) {
  for (const char* name : {"CP437_40x40", "CP936_GBK", "cp437", "CP437 ", "", "firmware",
                           "Logo_Start", "WCP1257S", "mini_CP437_40x40"}) {
    EXPECT_TRUE(FontImage(name).empty()) << name;
  }
}

TEST(FontImages, NamesAreTheFontRowsInCatalogueOrder) {
  const std::vector<std::string> names = FontImageNames();
  ASSERT_EQ(names.size(), 74u);  // rows 1-76 less the two 40 x 40 sets
  EXPECT_EQ(names.front(), "CP437");
  EXPECT_EQ(names[1], "CP737");  // row 2 skipped
  EXPECT_EQ(names[24], "mini_CP437");
  EXPECT_EQ(names[48], "USA");
  EXPECT_EQ(names.back(), "mini_RUSSIA");
}

// The flash addresses of rows 1-77 (row 77, the start logo, ends the font
// area). Every image must end before the next item's address.
TEST(FontImages, EveryImageFitsBeforeTheNextFlashItem) {
  const std::map<std::string, uint32_t> addresses = {
      {"CP437", 0x00000000},         {"CP737", 0x001A9000},
      {"CP737_S", 0x001DB000},       {"CP737_S1", 0x00271000},
      {"CP850", 0x00032000},         {"CP852", 0x0015E000},
      {"CP857", 0x000E1000},         {"CP858", 0x00177000},
      {"CP860", 0x0004B000},         {"CP863", 0x00064000},
      {"CP864", 0x001C2000},         {"CP865", 0x0007D000},
      {"CP866", 0x000AF000},         {"CP866_AT", 0x00145000},
      {"CP874", 0x0028A000},         {"WCP1250", 0x00113000},
      {"WCP1251", 0x0012C000},       {"WCP1252", 0x000C8000},
      {"WCP1253", 0x001F4000},       {"WCP1255", 0x0020D000},
      {"WCP1256", 0x0047E000},       {"WCP1257", 0x00226000},
      {"WCP1258", 0x0023F000},       {"Katakana", 0x00019000},
      {"mini_CP437", 0x002A3000},    {"mini_CP737", 0x00361000},
      {"mini_CP737_S", 0x00375000},  {"mini_CP737_S1", 0x003B1000},
      {"mini_CP850", 0x002B7000},    {"mini_CP852", 0x00343000},
      {"mini_CP857", 0x00311000},    {"mini_CP858", 0x0034D000},
      {"mini_CP860", 0x002D5000},    {"mini_CP863", 0x002DF000},
      {"mini_CP864", 0x0036B000},    {"mini_CP865", 0x002E9000},
      {"mini_CP866", 0x002FD000},    {"mini_CP866_AT", 0x00339000},
      {"mini_CP874", 0x003BB000},    {"mini_WCP1250", 0x00325000},
      {"mini_WCP1251", 0x0032F000},  {"mini_WCP1252", 0x00307000},
      {"mini_WCP1253", 0x0037F000},  {"mini_WCP1255", 0x00389000},
      {"mini_WCP1256", 0x003C5000},  {"mini_WCP1257", 0x00393000},
      {"mini_WCP1258", 0x0039D000},  {"mini_Katakana", 0x002AD000},
      {"USA", 0x004C9000},           {"FRANCE", 0x004CB000},
      {"GERMANY", 0x004CD000},       {"UK", 0x004CF000},
      {"DENMARK_I", 0x004D1000},     {"SWEDEN", 0x004D3000},
      {"ITALY", 0x004D5000},         {"SPAIN", 0x004D7000},
      {"JAPAN", 0x004D9000},         {"NORWAY", 0x004DB000},
      {"DENMARK_II", 0x004DD000},    {"SLAVONIC", 0x004DF000},
      {"RUSSIA", 0x004E1000},        {"mini_USA", 0x003D9000},
      {"mini_FRANCE", 0x003DB000},   {"mini_GERMANY", 0x003DD000},
      {"mini_UK", 0x003DF000},       {"mini_DENMARK_I", 0x003E1000},
      {"mini_SWEDEN", 0x003E3000},   {"mini_ITALY", 0x003E5000},
      {"mini_SPAIN", 0x003E7000},    {"mini_JAPAN", 0x003E9000},
      {"mini_NORWAY", 0x003EB000},   {"mini_DENMARK_II", 0x003ED000},
      {"mini_SLAVONIC", 0x003EF000}, {"mini_RUSSIA", 0x003F1000},
      {"Logo_Start", 0x004FB000},
  };
  std::vector<uint32_t> starts;
  for (const auto& [name, addr] : addresses) starts.push_back(addr);
  std::sort(starts.begin(), starts.end());
  for (const std::string& name : FontImageNames()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(addresses.count(name), 1u);
    const uint32_t start = addresses.at(name);
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    ASSERT_NE(next, starts.end());
    EXPECT_LE(start + FontImage(name).size(), *next);
  }
  // A large set is exactly the spacing of adjacent large sets.
  EXPECT_EQ(FontImage("CP437").size(), addresses.at("Katakana") - addresses.at("CP437"));
}

struct KnownGlyph {
  const char* set;
  int code;
  int dots;  // expected number of set dots
};

TEST(FontImages, KnownGlyphsHaveTheirDotCounts) {
  const KnownGlyph cases[] = {
      {"CP437", 0x20, 0},             // space
      {"CP437", 0x00, 0},             // command bytes are blank
      {"CP437", 0x1B, 0},             //
      {"CP437", 0xFF, 0},             // no-break space
      {"CP437", 0xDB, 40 * 80},       // full block: every dot
      {"mini_CP437", 0xDB, 24 * 48},  //
      {"CP437", 0xDC, 40 * 40},       // lower half block
      {"CP437", 0xDF, 40 * 40},       // upper half block
      {"CP437", 0xDD, 20 * 80},       // left half block
      {"CP437", 0xDE, 20 * 80},       // right half block
      {"mini_CP437", 0xDC, 24 * 24},  //
      {"CP866", 0xDB, 40 * 80},       // the same block in another DOS page
  };
  for (const KnownGlyph& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " byte " + std::to_string(c.code));
    const FontSetRow& set = Row(c.set);
    const Bytes image = FontImage(c.set);
    ASSERT_EQ(image.size(), ImageSize(set));
    EXPECT_EQ(DotCount(image, CellOf(set), c.code), c.dots)
        << GlyphPicture(image, CellOf(set), c.code);
  }
}

TEST(FontImages, HalfBlocksFillTheirHalf) {
  const Bytes image = FontImage("CP437");
  ASSERT_FALSE(image.empty());
  EXPECT_TRUE(GlyphDot(image, kLargeCell, 0xDC, 0, 79));    // lower half: bottom set
  EXPECT_FALSE(GlyphDot(image, kLargeCell, 0xDC, 0, 39));   // top clear
  EXPECT_TRUE(GlyphDot(image, kLargeCell, 0xDE, 39, 0));    // right half: right set
  EXPECT_FALSE(GlyphDot(image, kLargeCell, 0xDE, 19, 40));  // left clear
}

TEST(FontImages, BoxLinesReachTheCellEdgesSoNeighboursJoin) {
  for (const char* name : {"CP437", "mini_CP437", "CP850", "CP866"}) {
    SCOPED_TRACE(name);
    const FontSetRow& set = Row(name);
    const GlyphCell cell = CellOf(set);
    const Bytes image = FontImage(name);
    ASSERT_EQ(image.size(), ImageSize(set));
    // 0xC4 horizontal line: one dot row set from edge to edge.
    bool fullRow = false;
    for (int y = 0; y < cell.height && !fullRow; ++y) {
      bool all = true;
      for (int x = 0; x < cell.width; ++x) all = all && GlyphDot(image, cell, 0xC4, x, y);
      fullRow = all;
    }
    EXPECT_TRUE(fullRow) << GlyphPicture(image, cell, 0xC4);
    // 0xB3 vertical line: one dot column set from top to bottom.
    bool fullColumn = false;
    for (int x = 0; x < cell.width && !fullColumn; ++x) {
      bool all = true;
      for (int y = 0; y < cell.height; ++y) all = all && GlyphDot(image, cell, 0xB3, x, y);
      fullColumn = all;
    }
    EXPECT_TRUE(fullColumn) << GlyphPicture(image, cell, 0xB3);
  }
}

// What a code-page byte is, decided here from the conversion and ICU alone.
bool IsVisibleCharacter(int codePage, int code) {
  const Text text = CodePageToText(Bytes(1, static_cast<char>(code)), codePage);
  if (text.size() != 1) return false;  // undefined in the code page
  const char16_t c = text[0];
  if (c == u'?' && code != 0x3F) return false;  // the converter's "no mapping"
  if (c == 0xAD) return true;                   // the soft hyphen shows as a hyphen
  if (c == 0xFFFD) return false;
  const int8_t type = u_charType(c);
  return u_isgraph(c) && type != U_PRIVATE_USE_CHAR && type != U_FORMAT_CHAR;
}

TEST(FontImages, EveryVisibleCharacterIsDrawnAndEveryOtherCellIsBlank) {
  for (const FontSetRow& set : FontSetRows()) {
    if (!set.supported) continue;
    SCOPED_TRACE(set.downName);
    const Bytes image = FontImage(set.downName);
    ASSERT_EQ(image.size(), ImageSize(set));
    const GlyphCell cell = CellOf(set);
    for (int glyph = 0; glyph < GlyphCount(set); ++glyph) {
      const bool visible = set.kind == FontSetKind::kInternational ||
                           (glyph >= 0x20 && IsVisibleCharacter(set.codePage, glyph));
      const int dots = DotCount(image, cell, glyph);
      if (visible) {
        EXPECT_GT(dots, 0) << "glyph " << glyph << " is blank";
      } else {
        EXPECT_EQ(dots, 0) << "glyph " << glyph << "\n" << GlyphPicture(image, cell, glyph);
      }
    }
  }
}

// Only box-drawing and block characters touch the cell's edges; every other
// character keeps its margin, so two neighbours never run together and no
// character was cut off at the cell's edge.
TEST(FontImages, CharactersKeepTheirMarginsExceptBoxAndBlockCharacters) {
  for (const FontSetRow& set : FontSetRows()) {
    if (!set.supported) continue;
    SCOPED_TRACE(set.downName);
    const Bytes image = FontImage(set.downName);
    ASSERT_EQ(image.size(), ImageSize(set));
    const GlyphCell cell = CellOf(set);
    const int margin = set.mini ? 1 : 2;
    const std::vector<char32_t> chars = SetCharacters(set);
    for (int glyph = 0; glyph < GlyphCount(set); ++glyph) {
      const char32_t c = chars[static_cast<size_t>(glyph)];
      if (c >= 0x2500 && c <= 0x259F) continue;
      EXPECT_FALSE(HasDotInMargin(image, cell, glyph, margin)) << "glyph " << glyph << "\n"
                                                               << GlyphPicture(image, cell, glyph);
    }
  }
}

struct SameGlyph {
  const char* interSet;
  int slot;  // 0..11
  const char* codePageSet;
  int code;
};

// The international sets are drawn like the code-page sets, so that a
// replaced character sits in line with its neighbours on the screen.
TEST(FontImages, InternationalCharactersMatchTheSameCharacterOfACodePage) {
  const SameGlyph cases[] = {
      {"USA", 0, "CP437", 0x23},
      {"USA", 11, "CP437", 0x7E},
      {"UK", 0, "CP437", 0x9C},        // pound sign
      {"GERMANY", 3, "CP437", 0x8E},   // A umlaut
      {"GERMANY", 11, "CP437", 0xE1},  // sharp s (CP437 draws U+00DF there)
      {"JAPAN", 4, "CP437", 0x9D},     // yen sign
      {"SPAIN", 0, "CP437", 0x9E},     // peseta sign
      {"RUSSIA", 0, "CP866", 0x81},    // Cyrillic capital be
      {"SLAVONIC", 2, "CP852", 0xA6},  // Z caron
      {"mini_USA", 4, "mini_CP437", 0x5C},
      {"mini_DENMARK_I", 4, "mini_CP865", 0x9D},  // O stroke
  };
  for (const SameGlyph& c : cases) {
    SCOPED_TRACE(std::string(c.interSet) + " slot " + std::to_string(c.slot));
    const Bytes inter = FontImage(c.interSet);
    const Bytes page = FontImage(c.codePageSet);
    const GlyphCell cell = CellOf(Row(c.interSet));
    ASSERT_EQ(inter.size(), ImageSize(Row(c.interSet)));
    ASSERT_EQ(page.size(), ImageSize(Row(c.codePageSet)));
    const size_t n = static_cast<size_t>(cell.BytesPerGlyph());
    EXPECT_EQ(inter.substr(static_cast<size_t>(c.slot) * n, n),
              page.substr(static_cast<size_t>(c.code) * n, n))
        << GlyphPicture(inter, cell, c.slot) << "\n"
        << GlyphPicture(page, cell, c.code);
  }
}

TEST(FontImages, VariantsOfOneCodePageShareTheirImage) {
  EXPECT_EQ(FontImage("CP737_S"), FontImage("CP737"));
  EXPECT_EQ(FontImage("CP866_AT"), FontImage("CP866"));
  EXPECT_EQ(FontImage("mini_CP866_AT"), FontImage("mini_CP866"));
  EXPECT_NE(FontImage("CP737_S1"), FontImage("CP737"));  // ISO 8859-7, another layout
}

// Rendering again from the same fonts gives the embedded images byte for byte:
// the generator's output depends only on its fonts.
TEST(FontImages, RenderingAgainGivesTheEmbeddedImages) {
  FontChain chain;
  std::string err;
  ASSERT_TRUE(chain.Open(testing::BuildFontChain(), err)) << err;
  Bytes images;
  ASSERT_TRUE(RenderAllFontSets(chain, images, err)) << err;
  Bytes embedded;
  for (const std::string& name : FontImageNames()) embedded += FontImage(name);
  ASSERT_EQ(images.size(), embedded.size());
  EXPECT_TRUE(images == embedded);
}

}  // namespace
}  // namespace lumora
