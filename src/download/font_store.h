#pragma once
// Built-in font images for the all-fonts download, keyed by the catalogue
// row's DownName.
#include <cstddef>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace lumora {

// The built-in image named downName; empty when there is none (the row is
// then a row without data and is skipped).
Bytes BuiltInFontImage(const std::string& downName);
// Its length in bytes, without copying it; 0 when there is none.
size_t BuiltInFontImageSize(const std::string& downName);
// A font row (1..76) the display takes and the program carries an image for.
bool IsBuiltInFontSet(int row);
// The names of those rows, in row order, for messages that say what may be
// chosen.
std::vector<std::string> BuiltInFontSetNames();

}  // namespace lumora
