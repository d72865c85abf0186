#pragma once
// A picture of the display's glass before anything is sent: the bytes a text
// becomes in the chosen code page, where they land on the two lines, drawn
// from the built-in font images through the same RenderVfdScreen that draws
// the simulated display's snapshot, so the preview is what the display shows
// once those images are in its flash.
//
//   GlassPreview preview;
//   std::string err;
//   if (!PreviewTestText(u"Привет", GlassPosition{2, 1}, {"CP866", 866, 12}, 4, preview, err))
//     report(err);
//   show(preview.image);  preview.fit.lacking: what goes out as "?"
#include <array>
#include <optional>
#include <string>

#include "common/bytes.h"
#include "common/text_fit.h"
#include "fonts/png_image.h"
#include "fonts/vfd_render.h"

namespace lumora {

// The character repertoire the display is set to, as the tool's lists name it.
struct GlassCharacterSet {
  std::string codePageName = "CP437";  // the code page's name in the lists ("CP866", "WCP1257S")
  int codePage = 437;                  // its Windows code page
  // The international character set's number (ESC R n). Those without a font
  // set of their own (13 and above, 255 "Other") leave the code page's glyphs.
  int interCharNo = 0;
};

// Row 1..2 and column 1..20 of the first character.
struct GlassPosition {
  int row = 1;
  int column = 1;
  bool operator==(const GlassPosition&) const = default;
};

// The display's two lines and its 40 cells.
inline constexpr int kGlassCells = VfdScreenLayout::kLines * VfdScreenLayout::kColumns;

struct GlassPreview {
  GlassScreen screen;  // its fonts are views of the built-in images
  RgbImage image;
  TextFit fit;  // what of the text is not shown as typed (PreviewTestText)
};

// The lines of a cleared screen after bytes are written from position on (the
// cursor's home, line 1 column 1, when none): each byte overwrites a cell and
// the cursor moves right, from the end of line 1 to line 2 and from the end of
// line 2 back to line 1. Only the first 40 bytes are written, as the display
// takes no more in one text. False with a message for a position off the
// screen.
bool GlassLinesOfText(const Bytes& bytes, const std::optional<GlassPosition>& at,
                      std::array<Bytes, 2>& lines, std::string& err);

// Puts into screen the built-in large images the display draws set with: the
// set of the code page's own name, or for a code page that has none
// ("WCP1257S") the first large set of its Windows code page, and the large set
// of the international character set when it has one. False with a message
// when no built-in image draws the code page.
bool ChooseBuiltInFonts(const GlassCharacterSet& set, GlassScreen& screen, std::string& err);

// Draws lines (raw bytes, at most 20 each) in set at brightness 1..4 from the
// built-in images.
bool PreviewGlass(const std::array<Bytes, 2>& lines, const GlassCharacterSet& set, int brightness,
                  GlassPreview& preview, std::string& err);

// The test text as it is sent: converted into set's code page (characters it
// lacks become "?"; an empty text is the single byte 00h), at position or at
// the cursor's home of a cleared screen, then drawn as PreviewGlass draws.
// preview.fit names the characters the code page lacks and those past the 40.
bool PreviewTestText(const Text& text, const std::optional<GlassPosition>& at,
                     const GlassCharacterSet& set, int brightness, GlassPreview& preview,
                     std::string& err);

// The welcome message as the display shows it after a restart: the lines are
// padded with blanks as they are sent (line 1 to 20 characters, so that line 2
// starts where the display looks for it) and converted into set's code page;
// the display shows the first 20 bytes of line 1 and of line 2 (a line 2 of
// more than 20 characters is drawn cut, not scrolled). preview.fit.lacking
// names the characters the code page lacks in either line; fit.cut stays empty.
bool PreviewWelcome(const Text& line1, const Text& line2, const GlassCharacterSet& set,
                    int brightness, GlassPreview& preview, std::string& err);

// The same with the lines converted into textCodePage while the display draws
// them in set: the settings block carries the welcome lines in the welcome
// message's own code page and sets the display to another one when the two
// lists differ. fit.lacking names what textCodePage lacks.
bool PreviewWelcome(const Text& line1, const Text& line2, int textCodePage,
                    const GlassCharacterSet& set, int brightness, GlassPreview& preview,
                    std::string& err);

}  // namespace lumora
