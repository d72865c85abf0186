// The preview's own steps: where the bytes of a text land on the two lines,
// which built-in images draw a code page and a character set, and what the
// preview of a text reports. That the picture equals the simulated display's
// is tested end to end (tests/integration/cli_preview_test.cpp).
#include "fonts/glass_preview.h"

#include <gtest/gtest.h>

#include "fonts/font_images.h"

namespace lumora {
namespace {

struct LinesCase {
  const char* name;
  Bytes bytes;
  // Where the first byte goes, counted from 1; without a value the text starts at row 1, column 1.
  std::optional<GlassPosition> at;
  Bytes line1;
  Bytes line2;
};

// start may hold at most 20 bytes: the subtraction is unsigned and would wrap to a huge length.
Bytes Padded(const Bytes& start) { return start + Bytes(20 - start.size(), ' '); }

TEST(GlassLinesOfText, BytesLandAsTheDisplaysCursorMoves) {
  // From row 2, column 19, W and X fill the last two cells, and Y and Z go on at row 1, column 1.
  // A 41st byte is dropped instead of overwriting the first one, and a 00h byte stays in the line
  // as it is.
  const LinesCase cases[] = {
      {"from home", "AB", std::nullopt, Padded("AB"), Padded("")},
      {"from row 2 column 5", "AB", GlassPosition{2, 5}, Padded(""), Padded("    AB")},
      {"past line 1 into line 2", Bytes(22, 'x'), std::nullopt, Bytes(20, 'x'), Padded("xx")},
      {"past line 2 back to line 1", "WXYZ", GlassPosition{2, 19}, Padded("YZ"),
       Bytes(18, ' ') + "WX"},
      {"no more than 40 bytes", Bytes(40, 'a') + "b", std::nullopt, Bytes(20, 'a'), Bytes(20, 'a')},
      {"an empty text's 00h", Bytes(1, '\0'), std::nullopt, Bytes(1, '\0') + Bytes(19, ' '),
       Padded("")},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<Bytes, 2> lines;
    std::string err;
    ASSERT_TRUE(GlassLinesOfText(c.bytes, c.at, lines, err)) << err;
    EXPECT_EQ(lines[0], c.line1);
    EXPECT_EQ(lines[1], c.line2);
  }
}

TEST(GlassLinesOfText, APositionOffTheScreenIsRefused) {
  // Each position is one step outside the screen: row 3 or 0, column 21 or 0.
  for (const GlassPosition at :
       {GlassPosition{3, 1}, GlassPosition{0, 1}, GlassPosition{1, 21}, GlassPosition{1, 0}}) {
    std::array<Bytes, 2> lines;
    std::string err;
    EXPECT_FALSE(GlassLinesOfText("A", at, lines, err));
    EXPECT_NE(err.find("row 1 or 2 and column 1 to 20"), std::string::npos) << err;
  }
}

struct FontsCase {
  GlassCharacterSet set;
  const char* codePageImage;
  const char* internationalImage;  // "" none
};

TEST(ChooseBuiltInFonts, TheDisplaysSetsForACodePageAndACharacterSet) {
  // The code page picks the first image and the character set number the second: 12 gives RUSSIA,
  // 1 FRANCE and 0 USA.
  const FontsCase cases[] = {
      {{"CP866", 866, 12}, "CP866", "RUSSIA"},
      {{"CP850", 850, 1}, "CP850", "FRANCE"},
      {{"CP866_AT", 866, 0}, "CP866_AT", "USA"},
      // No set of its own: the first of its Windows code page.
      {{"WCP1257S", 1257, 15}, "WCP1257", ""},
      // Greek (13) and Other (255) have no international set.
      {{"CP737", 737, 13}, "CP737", ""},
      {{"CP437", 437, 255}, "CP437", ""},
  };
  for (const FontsCase& c : cases) {
    SCOPED_TRACE(c.set.codePageName + " " + std::to_string(c.set.interCharNo));
    GlassScreen screen;
    std::string err;
    ASSERT_TRUE(ChooseBuiltInFonts(c.set, screen, err)) << err;
    // Comparing data pointers shows that the screen refers to the built-in image itself, not to a
    // copy. Equal pointers say nothing about length, so emptiness gets its own check.
    EXPECT_EQ(screen.codePageFont.data(), FontImageView(c.codePageImage).data());
    EXPECT_EQ(screen.internationalFont.data(), FontImageView(c.internationalImage).data());
    EXPECT_EQ(screen.internationalFont.empty(), std::string(c.internationalImage).empty());
  }
}

TEST(ChooseBuiltInFonts, ACodePageWithoutABuiltInSetIsReported) {
  GlassScreen screen;
  std::string err;
  EXPECT_FALSE(ChooseBuiltInFonts({"CP936", 936, 0}, screen, err));
  EXPECT_EQ(err, "no built-in font set draws the code page CP936");
}

TEST(PreviewTestText, ReportsWhatTheDisplayWillNotShowAsTyped) {
  GlassPreview preview;
  std::string err;
  // This makes 46 characters for 40 cells: 8 at the start, 35 dots and XYZ. The last six, three
  // dots and XYZ, are cut. CP866 has no euro sign, so it is reported as lacking and shown as a
  // question mark.
  const Text text = u"Цена 5€ " + Text(35, u'.') + u"XYZ";
  ASSERT_TRUE(PreviewTestText(text, std::nullopt, {"CP866", 866, 12}, 2, preview, err)) << err;
  EXPECT_EQ(preview.fit.lacking, u"€");
  EXPECT_EQ(preview.fit.cut, u"...XYZ");
  EXPECT_EQ(preview.screen.lines[0].substr(0, 8), "\x96\xA5\xAD\xA0 5? ");
  EXPECT_EQ(preview.screen.brightness, 2);
  EXPECT_EQ(preview.image.width, VfdScreenLayout::Width());

  // Each failing call has one bad value, which ties the message to it: first page 999 with
  // brightness 4, still in range, then brightness 5 with the known page 437.
  EXPECT_FALSE(PreviewTestText(u"x", std::nullopt, {"CP999", 999, 0}, 4, preview, err));
  EXPECT_EQ(err, "unknown code page 999");
  EXPECT_FALSE(PreviewTestText(u"x", std::nullopt, {"CP437", 437, 0}, 5, preview, err));
  EXPECT_NE(err.find("brightness must be 1 to 4"), std::string::npos) << err;
}

}  // namespace
}  // namespace lumora
