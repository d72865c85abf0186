/*
 * Turns the glyph settings, keyed by UTF-8 text and code page name, into tables keyed by character
 * number and Windows code page, and hands them over as the signs in force. SignOfKey does the key
 * conversion for the settings and for the check of a new sign; its 0 means "no single character",
 * and such entries are dropped. SignPutProblem decides whether a sign may take a cell but stores
 * nothing itself.
 */
#include "download/font_signs.h"

#include <algorithm>

#include "common/bytes.h"
#include "common/codepage.h"
#include "common/display_text.h"
#include "common/hex.h"
#include "download/font_store.h"
#include "fonts/extra_glyphs.h"
#include "fonts/font_sets.h"
#include "fonts/free_cells.h"
#include "settings/catalogue.h"

namespace lumora {

char32_t SignOfKey(const std::string& key) {
  const Text text = Utf8ToText(key);
  if (text.size() == 1) return text[0];
  if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00) {
    // Joins a surrogate pair: D83Dh and DE00h give 10000h + (3Dh << 10) + 200h = 1F600h.
    return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
  }
  return 0;
}

std::string KeyOfSign(char32_t sign) {
  Text text;
  if (sign > 0xFFFF) {
    // The reverse split: 1F600h less 10000h is F600h, whose upper bits 3Dh give D83Dh and whose
    // low ten bits 200h give DE00h.
    text += static_cast<char16_t>(0xD800 + ((sign - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((sign - 0x10000) & 0x3FF));
  } else {
    text += static_cast<char16_t>(sign);
  }
  return TextToUtf8(text);
}

Bytes PageByteOf(int codePage, const std::string& sign) {
  const Bytes byte = TextToCodePage(Utf8ToText(sign), codePage);
  // A "?" is taken as "not in the page", so asking for the question mark itself also gives empty,
  // as does a result of several bytes.
  return byte.size() == 1 && byte != "?" ? byte : Bytes();
}

SignsByCodePage SignsByCodePageOf(const GlyphCells& glyphs) {
  SignsByCodePage byPage;
  for (const auto& [page, cells] : glyphs) {
    const int32_t row = FindCodePageByName(page);
    if (row < 0) continue;
    PageSigns& signs = byPage[CodePages[static_cast<size_t>(row)].CodePageName];
    for (const auto& [key, cell] : cells) {
      if (const char32_t sign = SignOfKey(key)) signs[sign] = cell;
    }
  }
  return byPage;
}

std::vector<SignCell> SignsOfCodePage(const GlyphCells& glyphs, int codePage) {
  SignsByCodePage byPage = SignsByCodePageOf(glyphs);
  std::vector<SignCell> signs;
  // Indexing adds an empty entry for a page without signs, so the result is then an empty list.
  for (const auto& [sign, cell] : byPage[codePage]) signs.push_back({sign, cell});
  return signs;
}

void PutSignsInForce(const ToolSettings& tool) {
  std::map<char32_t, GlyphDots> own;
  for (const auto& [key, image] : tool.glyph_images) {
    if (const char32_t sign = SignOfKey(key)) own[sign] = {image.large, image.mini};
  }
  SetOwnGlyphs(own);
  SetSignsInForce(SignsByCodePageOf(tool.glyphs));
}

std::vector<int> FontRowsOfCodePage(int codePage) {
  std::vector<int> rows;
  for (const FontSetRow& set : FontSetRows()) {
    if (set.kind == FontSetKind::kCodePage && set.codePage == codePage &&
        IsBuiltInFontSet(set.row)) {
      rows.push_back(set.row);
    }
  }
  return rows;
}

std::string SignPutProblem(int codePageRow, const std::string& sign, const std::string& cellHex,
                           bool ownGlyph, uint8_t& cell) {
  // The row indexes the table directly, so the caller must pass a valid one.
  const TCodePages& page = CodePages[static_cast<size_t>(codePageRow)];
  const std::string pageName = TextToUtf8(Text(page.DisplayName));
  // The tool settings record the sign as JSON text, which must be UTF-8.
  if (TextToUtf8(Utf8ToText(sign)) != sign) {
    return "\"" + SafeDisplayText(sign) + "\" is no character of UTF-8 text";
  }
  const char32_t c = SignOfKey(sign);
  if (c == 0 || (!ownGlyph && !FindExtraGlyph(c))) {
    return "No built-in glyph for \"" + sign + "\"; 'lumora-cli glyph list' names the signs";
  }
  if (const Bytes at = PageByteOf(page.CodePageName, sign); !at.empty()) {
    return pageName + " has \"" + sign + "\" already, at " + BytesToHex(at);
  }
  const bool hex = cellHex.size() == 2 &&
                   cellHex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  const std::vector<FreeCell> cells = FreeCellsOf(page.CodePageName);
  const auto free = std::find_if(cells.begin(), cells.end(), [&](const FreeCell& f) {
    // The hex test comes first, so HexToInt sees only two valid digits; any other text matches no
    // cell and is refused below.
    return hex && f.code == HexToInt(cellHex);
  });
  if (free == cells.end()) {
    return "\"" + cellHex + "\" is no cell of " + pageName +
           " that a sign can take without losing a character; 'lumora-cli glyph cells "
           "--codepage " +
           pageName + "' lists the cells a sign can take";
  }
  if (FontRowsOfCodePage(page.CodePageName).empty()) {
    return pageName + " has no font set this display model takes";
  }
  // Written only after every check has passed; a refusal leaves the caller's value as it was.
  cell = free->code;
  return {};
}

}  // namespace lumora
