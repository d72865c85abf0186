#pragma once
// Renders font sets into the display's glyph format (fonts/font_sets.h) from
// the outline fonts of a FontChain.
//
// Every character of a set is drawn at one pixel size on one baseline: the
// largest size at which the first font's letters fit the cell, made smaller
// until the tallest character of the set fits too. A character still wider
// than the cell is narrowed on its own. Box-drawing and block characters
// (U+2500-U+259F) are instead stretched so that the font's full block fills
// the whole cell, so lines and blocks join their neighbours.
#include <functional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "fonts/font_sets.h"
#include "fonts/generator/font_chain.h"

namespace lumora {

// How a set was drawn, for the generator's report and for tests.
struct GlyphSetMetrics {
  int pixelSize = 0;  // pixels per em
  int baseline = 0;   // dot row of the baseline, counted from the top
  int narrowed = 0;   // characters narrowed to fit the cell's width
};

// Draws chars (0 = blank cell) into image, one cell each. Fails, naming the
// characters, when no font of the chain has one of them.
bool RenderGlyphSet(const std::vector<char32_t>& chars, GlyphCell cell, const FontChain& chain,
                    Bytes& image, GlyphSetMetrics& metrics, std::string& err);

// The image of one supported font row.
bool RenderFontSet(const FontSetRow& set, const FontChain& chain, Bytes& image,
                   GlyphSetMetrics& metrics, std::string& err);

// Called after each set with the row and how it was drawn.
using FontSetProgress = std::function<void(const FontSetRow&, const GlyphSetMetrics&)>;

// The images of all supported rows in row order, one after the other: the
// built-in font image file.
bool RenderAllFontSets(const FontChain& chain, Bytes& images, std::string& err,
                       const FontSetProgress& progress = {});

}  // namespace lumora
