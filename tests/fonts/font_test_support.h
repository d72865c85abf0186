#pragma once
// Helpers shared by the font tests.
#include <string>
#include <vector>

#include "common/bytes.h"
#include "fonts/font_sets.h"

namespace lumora::testing {

// The font files the build rendered the built-in images from, first font first.
std::vector<std::string> BuildFontChain();

// Number of set dots of one glyph.
int DotCount(const Bytes& image, GlyphCell cell, int glyph);

// True when a dot of the glyph lies within margin dots of the cell's edge.
bool HasDotInMargin(const Bytes& image, GlyphCell cell, int glyph, int margin);

// The dots of one glyph as text rows of '#' and '.', for readable failures.
std::string GlyphPicture(const Bytes& image, GlyphCell cell, int glyph);

}  // namespace lumora::testing
