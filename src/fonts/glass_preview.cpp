/*
 * Builds a picture of the two-line display from text or raw bytes. Text is first converted to code
 * page bytes, which are laid out on two 20-cell lines; the font images are then chosen for the
 * character set, and RenderVfdScreen draws the result. Both text entry points go through
 * PreviewGlass, which clears the fit report, so they fill it in only after that call succeeds.
 * Failures return false with a message in err.
 */
#include "fonts/glass_preview.h"

#include <algorithm>
#include <cstdint>

#include "common/codepage.h"
#include "common/signs_in_force.h"
#include "common/text.h"
#include "fonts/font_images.h"
#include "fonts/font_sets.h"
#include "fonts/signed_font_sets.h"

namespace lumora {
namespace {

using Layout = VfdScreenLayout;

bool IsLargeCodePageSet(const FontSetRow& row) {
  return row.kind == FontSetKind::kCodePage && !row.mini && row.supported;
}

// The large code-page set of the code page's own name, else the first of its
// Windows code page.
const FontSetRow* LargeCodePageSet(const GlassCharacterSet& set) {
  // A row found by name can still be a mini or unsupported one, so it has to pass the same test as
  // the rows in the search below. In that search the first match in row order wins.
  const FontSetRow* own = FindFontSet(set.codePageName);
  if (own != nullptr && IsLargeCodePageSet(*own)) return own;
  for (const FontSetRow& row : FontSetRows()) {
    if (IsLargeCodePageSet(row) && row.codePage == set.codePage) return &row;
  }
  return nullptr;
}

// The large international set of number (ESC R n), or nullptr when it has none.
const FontSetRow* LargeInternationalSet(int number) {
  for (const FontSetRow& row : FontSetRows()) {
    if (row.kind == FontSetKind::kInternational && !row.mini &&
        static_cast<int>(row.country) == number) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

bool GlassLinesOfText(const Bytes& bytes, const std::optional<GlassPosition>& at,
                      std::array<Bytes, 2>& lines, std::string& err) {
  const GlassPosition start = at.value_or(GlassPosition{});
  if (start.row < 1 || start.row > Layout::kLines || start.column < 1 ||
      start.column > Layout::kColumns) {
    err = "the position must be row 1 or 2 and column 1 to 20, not row " +
          std::to_string(start.row) + " column " + std::to_string(start.column);
    return false;
  }
  std::array<Bytes, 2> out = {Bytes(Layout::kColumns, ' '), Bytes(Layout::kColumns, ' ')};
  // Cells are numbered 0 to 39 across both lines: row 2, column 1 gives 1 * 20 + 0 = 20.
  const int first = (start.row - 1) * Layout::kColumns + (start.column - 1);
  const size_t count = std::min(bytes.size(), static_cast<size_t>(kGlassCells));
  for (size_t i = 0; i < count; ++i) {
    const int cell = (first + static_cast<int>(i)) % kGlassCells;
    out[static_cast<size_t>(cell / Layout::kColumns)]
       [static_cast<size_t>(cell % Layout::kColumns)] = bytes[i];
  }
  lines = std::move(out);
  return true;
}

bool ChooseBuiltInFonts(const GlassCharacterSet& set, GlassScreen& screen, std::string& err) {
  const FontSetRow* codePageSet = LargeCodePageSet(set);
  const std::string_view codePageFont =
      codePageSet != nullptr ? FontImageInForce(*codePageSet) : std::string_view();
  // An empty view stands for both cases, no matching row and a row whose image is empty.
  if (codePageFont.empty()) {
    err = "no built-in font set draws the code page " + set.codePageName;
    return false;
  }
  screen.codePageFont = codePageFont;
  const FontSetRow* interSet = LargeInternationalSet(set.interCharNo);
  screen.internationalFont =
      interSet != nullptr ? FontImageView(interSet->downName) : std::string_view();
  return true;
}

bool PreviewGlass(const std::array<Bytes, 2>& lines, const GlassCharacterSet& set, int brightness,
                  GlassPreview& preview, std::string& err) {
  // The screen and image are built in locals and moved out only once rendering has succeeded, so a
  // failure leaves the caller's preview as it was.
  GlassScreen screen{lines, {}, {}, brightness};
  if (!ChooseBuiltInFonts(set, screen, err)) return false;
  RgbImage image;
  if (!RenderVfdScreen(screen, image, err)) return false;
  preview.screen = std::move(screen);
  preview.image = std::move(image);
  preview.fit = {};
  return true;
}

bool PreviewTestText(const Text& text, const std::optional<GlassPosition>& at,
                     const GlassCharacterSet& set, int brightness, GlassPreview& preview,
                     std::string& err) {
  if (!IsKnownCodePage(set.codePage)) {
    err = "unknown code page " + std::to_string(set.codePage);
    return false;
  }
  std::array<Bytes, 2> lines;
  if (!GlassLinesOfText(TextToDisplayBytes(text, set.codePage), at, lines, err)) return false;
  if (!PreviewGlass(lines, set, brightness, preview, err)) return false;
  // Must follow PreviewGlass, which resets fit.
  preview.fit = FitText(text, set.codePage, static_cast<size_t>(kGlassCells));
  return true;
}

bool PreviewWelcome(const Text& line1, const Text& line2, const GlassCharacterSet& set,
                    int brightness, GlassPreview& preview, std::string& err) {
  return PreviewWelcome(line1, line2, set.codePage, set, brightness, preview, err);
}

bool PreviewWelcome(const Text& line1, const Text& line2, int textCodePage,
                    const GlassCharacterSet& set, int brightness, GlassPreview& preview,
                    std::string& err) {
  if (!IsKnownCodePage(textCodePage)) {
    err = "unknown code page " + std::to_string(textCodePage);
    return false;
  }
  // In the settings block line 2 follows line 1's bytes directly.
  const Bytes sent = TextToDisplayBytes(PadRight(line1, Layout::kColumns, u' '), textCodePage) +
                     TextToDisplayBytes(PadRight(line2, Layout::kColumns, u' '), textCodePage);
  const std::array<Bytes, 2> lines = {sent.substr(0, Layout::kColumns),
                                      sent.substr(Layout::kColumns, Layout::kColumns)};
  if (!PreviewGlass(lines, set, brightness, preview, err)) return false;
  // The unpadded lines are checked with no practical length limit, and only lacking is taken over.
  preview.fit.lacking = FitText(line1 + line2, textCodePage, SIZE_MAX).lacking;
  return true;
}

}  // namespace lumora
