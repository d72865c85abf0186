// The currency signs the program carries, and the cells of a code page a
// sign can take.
#include "fonts/extra_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_names.h"
#include "font_test_support.h"
#include "fonts/currency_signs.h"
#include "fonts/free_cells.h"
#include "fonts/generator/extra_glyph_renderer.h"
#include "fonts/generator/font_chain.h"

namespace lumora {
namespace {

using testing::DotCount;
using testing::GlyphPicture;
using testing::HasDotInMargin;

TEST(ExtraGlyphs, TheEmbeddedFileIsWhatTheBuildsFontsDraw) {
  FontChain chain;
  std::string err;
  ASSERT_TRUE(chain.Open(testing::BuildFontChain(), err)) << err;
  Bytes file;
  int drawn = 0;
  ASSERT_TRUE(RenderExtraGlyphs(chain, file, drawn, err)) << err;
  ASSERT_EQ(file.size(), CurrencySigns().size() * kExtraGlyphRecordSize);
  EXPECT_EQ(static_cast<size_t>(drawn), ExtraGlyphs().size());
  std::string embedded;
  for (const CurrencySign& row : CurrencySigns()) {
    const auto glyph = FindExtraGlyph(row.sign);
    embedded += glyph ? '\1' : '\0';
    embedded += glyph ? std::string(glyph->large)
                      : std::string(static_cast<size_t>(kLargeCell.BytesPerGlyph()), '\0');
    embedded += glyph ? std::string(glyph->mini)
                      : std::string(static_cast<size_t>(kMiniCell.BytesPerGlyph()), '\0');
  }
  EXPECT_TRUE(embedded == file);
}

// The signs that shops lack most are drawn in both cells, inside the cell's
// margins as the characters of a set are.
TEST(ExtraGlyphs, TheSignsShopsNeedAreDrawnInBothCells) {
  for (const char32_t sign : {U'€', U'₽', U'₴', U'₸', U'₹', U'₺', U'£', U'¥', U'¢'}) {
    const auto glyph = FindExtraGlyph(sign);
    ASSERT_TRUE(glyph.has_value()) << static_cast<unsigned>(sign);
    const Bytes large(glyph->large), mini(glyph->mini);
    EXPECT_GT(DotCount(large, kLargeCell, 0), 100) << GlyphPicture(large, kLargeCell, 0);
    EXPECT_GT(DotCount(mini, kMiniCell, 0), 30) << GlyphPicture(mini, kMiniCell, 0);
    EXPECT_FALSE(HasDotInMargin(large, kLargeCell, 0, 2)) << GlyphPicture(large, kLargeCell, 0);
    EXPECT_FALSE(HasDotInMargin(mini, kMiniCell, 0, 1)) << GlyphPicture(mini, kMiniCell, 0);
  }
  EXPECT_FALSE(FindExtraGlyph(U'A').has_value());
}

struct CellsCase {
  const char* name;
  int codePage;
  std::vector<uint8_t> blank;    // the cells offered first, in order
  int rare;                      // a box-drawing cell offered second; -1: none
  std::vector<uint8_t> neverAt;  // cells of characters the page defines
};

class FreeCellsTest : public ::testing::TestWithParam<CellsCase> {};

TEST_P(FreeCellsTest, BlankCellsComeFirstThenRarelyShownOnesAndNothingElse) {
  const CellsCase& c = GetParam();
  const std::vector<FreeCell> cells = FreeCellsOf(c.codePage);
  std::vector<uint8_t> blank, rare;
  for (const FreeCell& cell : cells) {
    (cell.choice == CellChoice::kBlank ? blank : rare).push_back(cell.code);
    // Every blank cell comes before every second choice.
    if (cell.choice == CellChoice::kBlank) {
      EXPECT_TRUE(rare.empty());
    }
  }
  EXPECT_EQ(blank, c.blank);
  if (c.rare < 0) {
    EXPECT_TRUE(rare.empty());
  } else {
    EXPECT_NE(std::find(rare.begin(), rare.end(), c.rare), rare.end());
  }
  for (const uint8_t code : c.neverAt) {
    EXPECT_EQ(std::find_if(cells.begin(), cells.end(),
                           [code](const FreeCell& cell) { return cell.code == code; }),
              cells.end())
        << static_cast<int>(code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, FreeCellsTest,
    ::testing::Values(
        // FF is the no-break space; 7F a control character, blank on the glass.
        CellsCase{"CP866", 866, {0x7F, 0xFF}, 0xC4, {0x20, 0x41, 0x80, 0xF0, 0xFC}},
        CellsCase{"CP437", 437, {0x7F, 0xFF}, 0xDB, {0x20, 0x9C, 0x9D, 0xE1}},
        // 1253 leaves AA, D2 and FF undefined.
        CellsCase{"CP1253",
                  1253,
                  {0x7F, 0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D,
                   0x9E, 0x9F, 0xA0, 0xAA, 0xD2, 0xFF},
                  -1,
                  {0x20, 0x80, 0xA2}}),
    CaseName());

}  // namespace
}  // namespace lumora
