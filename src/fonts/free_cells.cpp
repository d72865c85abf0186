/*
 * Finds the byte codes of a code page whose cells could take another sign. It gathers the page's
 * built-in images, decodes each code from 20h up, and sorts the candidates into blank cells and
 * box-drawing or block cells. A cell counts as blank only if it has no dot in any of those images.
 */
#include "fonts/free_cells.h"

#include <string_view>

#include "common/bytes.h"
#include "common/codepage.h"
#include "fonts/font_images.h"
#include "fonts/font_sets.h"

namespace lumora {

namespace {

constexpr char32_t kFirstBoxDrawing = 0x2500;
constexpr char32_t kLastBlockElement = 0x259F;

// The images of the built-in code-page sets of codePage, large and mini.
std::vector<std::pair<GlyphCell, std::string_view>> SetsOf(int codePage) {
  std::vector<std::pair<GlyphCell, std::string_view>> sets;
  for (const FontSetRow& set : FontSetRows()) {
    if (set.kind != FontSetKind::kCodePage || set.codePage != codePage) continue;
    const std::string_view image = FontImageView(set.downName);
    // Unsupported rows have an empty image: CP437_40x40 shares page 437 but must not take part.
    if (!image.empty()) sets.emplace_back(CellOf(set), image);
  }
  return sets;
}

bool GlyphIsBlank(std::string_view image, GlyphCell cell, int code) {
  // Glyphs lie in byte order, so code 41h of a large set starts at 65 * 400 = 26000.
  const auto size = static_cast<size_t>(cell.BytesPerGlyph());
  return image.substr(static_cast<size_t>(code) * size, size).find_first_not_of('\0') ==
         std::string_view::npos;
}

char32_t Decoded(int codePage, int code) {
  const Text text = CodePageToText(Bytes(1, static_cast<char>(code)), codePage);
  // 0 stands for a byte without a single valid character.
  if (text.size() != 1 || text[0] == 0xFFFD) return 0;
  // A converter without a mapping may answer with its replacement "?".
  return text[0] == u'?' && code != 0x3F ? 0 : text[0];
}

}  // namespace

std::vector<FreeCell> FreeCellsOf(int codePage) {
  const auto sets = SetsOf(codePage);
  std::vector<FreeCell> blank, rare;
  // Without this return allBlank would stay true for every code, and nearly the whole page would
  // be offered.
  if (sets.empty()) return blank;
  for (int code = kFirstShownCode; code < kCodePageGlyphs; ++code) {
    const char32_t holds = Decoded(codePage, code);
    bool allBlank = true;
    for (const auto& [cell, image] : sets) allBlank = allBlank && GlyphIsBlank(image, cell, code);
    // The space is blank yet every text needs it.
    if (allBlank && holds != U' ') {
      blank.push_back({static_cast<uint8_t>(code), CellChoice::kBlank, holds});
    } else if (holds >= kFirstBoxDrawing && holds <= kLastBlockElement) {
      // Reached only when some set draws the cell; a box-drawing character blank in every set goes
      // into the first group.
      rare.push_back({static_cast<uint8_t>(code), CellChoice::kRarelyUsed, holds});
    }
  }
  blank.insert(blank.end(), rare.begin(), rare.end());
  return blank;
}

}  // namespace lumora
