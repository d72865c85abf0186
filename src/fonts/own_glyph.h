#pragma once
// A glyph of a shop's own (its sign, a logo) from a black-and-white picture:
// 40 x 80 pixels for the large sets and, optionally, 24 x 48 for the mini
// sets. Black pixels are the dots that light. Without a mini picture the
// mini glyph is reduced from the large one: each mini dot covers 5/3 x 5/3
// large dots, and it lights when at least half of what it covers is lit.
#include <string>

#include "common/bytes.h"
#include "fonts/png_image.h"

namespace lumora {

struct GlyphDots {
  Bytes large;  // 400 bytes, as a large code-page set holds a glyph
  Bytes mini;   // 144 bytes, as a mini set holds one
  bool operator==(const GlyphDots&) const = default;
};

// The dots of the pictures (mini may be null). False with err naming the
// picture, its size or its first pixel that is neither black nor white, and
// what is expected.
bool GlyphFromPictures(const RgbImage& large, const RgbImage* mini, GlyphDots& dots,
                       std::string& err);

// The mini glyph reduced from a large one, by the rule above.
Bytes ReducedToMini(const Bytes& large);

}  // namespace lumora
