// Rendering of glyph sets from a font chain: fallback, missing characters,
// fitting tall and wide characters into the cell.
#include "fonts/generator/glyph_set_renderer.h"

#include <gtest/gtest.h>

#include "font_test_support.h"

namespace lumora {
namespace {

using testing::DotCount;
using testing::GlyphPicture;

// The first n fonts of the build's chain.
std::vector<std::string> FirstFonts(size_t n) {
  std::vector<std::string> fonts = testing::BuildFontChain();
  // The smaller of the two counts is taken because resize would otherwise grow the vector and
  // append empty paths when n exceeds the chain's length.
  fonts.resize(std::min(n, fonts.size()));
  return fonts;
}

// Looks at glyphs 0 to glyphs - 1 of an image and stops at the first one with a dot in its margin.
// With glyphs at 0 it returns true.
bool MarginsBlank(const Bytes& image, GlyphCell cell, int glyphs, int margin) {
  for (int g = 0; g < glyphs; ++g) {
    if (testing::HasDotInMargin(image, cell, g, margin)) return false;
  }
  return true;
}

class GlyphSetRendererTest : public ::testing::Test {
 protected:
  // The ASSERT ends only this helper. The test body goes on after a failed open, so the failure is
  // recorded here with the text of err_.
  void Open(size_t fonts) { ASSERT_TRUE(chain_.Open(FirstFonts(fonts), err_)) << err_; }
  bool Render(const std::vector<char32_t>& chars, GlyphCell cell = kLargeCell) {
    return RenderGlyphSet(chars, cell, chain_, image_, metrics_, err_);
  }

  FontChain chain_;
  Bytes image_;
  GlyphSetMetrics metrics_;
  std::string err_;
};

TEST_F(GlyphSetRendererTest, MissingFontFileIsNamed) {
  EXPECT_FALSE(chain_.Open({"/nonexistent/Font.ttf"}, err_));
  EXPECT_NE(err_.find("/nonexistent/Font.ttf"), std::string::npos) << err_;
  EXPECT_FALSE(chain_.IsOpen());
  // An empty list of fonts is refused just as a missing file is.
  EXPECT_FALSE(chain_.Open({}, err_));
}

TEST_F(GlyphSetRendererTest, CharacterNoFontHasFailsNamingIt) {
  Open(1);  // DejaVu Sans Mono has no Thai
  EXPECT_FALSE(Render({U'A', 0x0E01, 0x0E02}));
  // Both missing characters must stand in one message, in the order requested and parted by a
  // single blank, so the renderer may not stop at the first one it cannot find.
  EXPECT_NE(err_.find("U+0E01 U+0E02"), std::string::npos) << err_;
}

TEST_F(GlyphSetRendererTest, LaterFontsFillWhatTheFirstLacks) {
  Open(testing::BuildFontChain().size());
  ASSERT_TRUE(Render({0, U'A', 0x0E01, 0xFF71})) << err_;  // blank, Latin, Thai, katakana
  // Glyphs lie back to back in the order of the requested characters, BytesPerGlyph() bytes each,
  // so four characters give four times that size.
  ASSERT_EQ(image_.size(), 4u * static_cast<size_t>(kLargeCell.BytesPerGlyph()));
  // Code 0 asks for an empty glyph. It keeps its place in the image and does not count as a
  // missing character.
  EXPECT_EQ(DotCount(image_, kLargeCell, 0), 0);
  for (int g = 1; g < 4; ++g) EXPECT_GT(DotCount(image_, kLargeCell, g), 0) << g;
}

TEST_F(GlyphSetRendererTest, TallCharactersShrinkOrMoveTheSetButStayInside) {
  Open(2);
  ASSERT_TRUE(Render({U'A', U'g'})) << err_;
  // A copy is needed because the later Render calls hand the same metrics_ to the renderer again.
  const GlyphSetMetrics plain = metrics_;
  // Stacked accents above a capital and a descender below.
  const std::vector<char32_t> tall = {U'A', U'g', 0x1EAA, 0x01F0, 0x0122, 0x0326};
  for (GlyphCell cell : {kLargeCell, kMiniCell}) {
    SCOPED_TRACE(cell.width);
    ASSERT_TRUE(Render(tall, cell)) << err_;
    // The plain set was rendered in the large cell, so its pixel size and baseline can be compared
    // only with the large pass.
    if (cell.width == kLargeCell.width) {
      EXPECT_TRUE(metrics_.pixelSize < plain.pixelSize || metrics_.baseline != plain.baseline);
    }
    for (int g = 0; g < static_cast<int>(tall.size()); ++g) {
      EXPECT_GT(DotCount(image_, cell, g), 0) << g;
    }
    // The margin is a twentieth of the cell's width in whole dots, so it scales with the cell; a
    // width below 20 would make it 0.
    EXPECT_TRUE(MarginsBlank(image_, cell, static_cast<int>(tall.size()), cell.width / 20))
        << GlyphPicture(image_, cell, 2);
  }
}

TEST_F(GlyphSetRendererTest, WideCharactersAreNarrowedIntoTheCell) {
  Open(1);
  // Greek capitals with tonos carry their accent before the letter, wider
  // than the monospaced advance.
  const std::vector<char32_t> wide = {0x0388, 0x0389, 0x038E};
  ASSERT_TRUE(Render(wide)) << err_;
  // Each of the three characters must be counted as narrowed, and the check below wants a margin
  // of two dots left blank.
  EXPECT_EQ(metrics_.narrowed, 3);
  EXPECT_TRUE(MarginsBlank(image_, kLargeCell, 3, 2)) << GlyphPicture(image_, kLargeCell, 0);
}

TEST_F(GlyphSetRendererTest, BlockCharactersFillTheCellInBothSizes) {
  Open(1);
  for (GlyphCell cell : {kLargeCell, kMiniCell}) {
    ASSERT_TRUE(Render({0x2588, 0x2580, 0x2590}, cell)) << err_;
    // U+2588 is the full block, so every dot counts. U+2580 and U+2590 are the upper and right
    // halves and must each light exactly half of the dots, with no margin and no rounding.
    EXPECT_EQ(DotCount(image_, cell, 0), cell.width * cell.height);
    EXPECT_EQ(DotCount(image_, cell, 1), cell.width * cell.height / 2);
    EXPECT_EQ(DotCount(image_, cell, 2), cell.width * cell.height / 2);
  }
}

}  // namespace
}  // namespace lumora
