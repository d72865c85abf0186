#pragma once
// The signs the tool settings put into code pages' fonts ("glyphs" of
// lumora.json), for the font sets a run writes and for every text the
// program converts for the display.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/signs_in_force.h"
#include "common/tool_settings.h"
#include "fonts/signed_font_sets.h"

namespace lumora {

// The signs of glyphs by Windows code page; the catalogue names of the
// settings are matched to the code pages, unknown names and keys that are no
// single character left out.
SignsByCodePage SignsByCodePageOf(const GlyphCells& glyphs);

// The signs put into the Windows code page codePage, in the order of their
// signs.
std::vector<SignCell> SignsOfCodePage(const GlyphCells& glyphs, int codePage);

// Makes the signs of the tool settings the ones in force (SetSignsInForce),
// with the user's own glyphs (SetOwnGlyphs).
void PutSignsInForce(const ToolSettings& tool);

// The sign of a "glyphs" key (one character of UTF-8); 0 when it is none.
char32_t SignOfKey(const std::string& key);
// The "glyphs" key of sign: the sign in UTF-8.
std::string KeyOfSign(char32_t sign);

// The byte that the code page itself has for sign (a "glyphs" key); empty
// when the page lacks it (its conversion gives "?").
Bytes PageByteOf(int codePage, const std::string& sign);

// The font rows of a Windows code page that the display takes and the
// program holds built-in images for: its large and mini sets.
std::vector<int> FontRowsOfCodePage(int codePage);

// Whether sign (one character, UTF-8) can go into the cell of cellHex (two
// hex digits) of the code page of catalogue row codePageRow: a sign the page
// lacks, with a built-in glyph unless ownGlyph, into a cell that loses
// nothing the page defines (FreeCellsOf). Empty with cell set when it can,
// else why not and what lists the choices.
std::string SignPutProblem(int codePageRow, const std::string& sign, const std::string& cellHex,
                           bool ownGlyph, uint8_t& cell);

}  // namespace lumora
