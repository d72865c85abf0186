#pragma once
// A code page's built-in font set with signs put into some of its cells: the
// image "Font Download" writes once a sign has been put into the page, the
// same as the built-in one in every other cell.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "fonts/font_sets.h"

namespace lumora {

struct SignCell {
  char32_t sign = 0;
  uint8_t cell = 0;  // 20h-FFh
};

// The built-in image of set with each sign's built-in glyph (of the set's
// cell size) at its cell. Empty, with err saying why, when the set has no
// built-in image, is no code-page set, a sign has no built-in glyph or a cell
// is one of the command bytes.
Bytes FontSetWithSigns(const FontSetRow& set, std::span<const SignCell> signs, std::string& err);

// The image of set as it is in the flash once the signs in force for its
// code page (common/signs_in_force.h) are written: the built-in image when
// there are none. A view valid as long as the program runs; empty when the
// set has no built-in image or the signs cannot be put in.
std::string_view FontImageInForce(const FontSetRow& set);

}  // namespace lumora
