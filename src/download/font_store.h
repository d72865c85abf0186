#pragma once
// Built-in font images for the all-fonts download, keyed by the catalogue
// row's DownName.
#include <cstddef>
#include <string>

#include "common/bytes.h"

namespace lumora {

// The built-in image named downName; empty when there is none (the row is
// then a row without data and is skipped).
Bytes BuiltInFontImage(const std::string& downName);
// Its length in bytes, without copying it; 0 when there is none.
size_t BuiltInFontImageSize(const std::string& downName);

}  // namespace lumora
