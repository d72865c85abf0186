#pragma once
// The signs the tool settings put into code pages' fonts ("glyphs" of
// lumora.json), for the font sets a run writes.
#include <vector>

#include "common/tool_settings.h"
#include "fonts/signed_font_sets.h"

namespace lumora {

// The signs put into the Windows code page codePage, in the order of their
// signs; the catalogue names of the settings are matched to the code page.
std::vector<SignCell> SignsOfCodePage(const GlyphCells& glyphs, int codePage);

// The sign of a "glyphs" key (one character of UTF-8); 0 when it is none.
char32_t SignOfKey(const std::string& key);

}  // namespace lumora
