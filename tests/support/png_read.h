#pragma once
// Reads a PNG picture back for the tests that compare pictures, through the
// program's own reader.
#include <string>

#include "fonts/png_image.h"

namespace lumora {

// The picture at path as 8-bit RGB; false when it cannot be read.
bool ReadPngFile(const std::string& path, RgbImage& image);

}  // namespace lumora
