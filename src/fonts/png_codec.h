#pragma once
// The platform's half of reading PNG pictures: libpng on POSIX systems
// (png_image.cpp), the Windows Imaging Component on Windows
// (win32_png_image.cpp). png_file.cpp reads the file before calling it.
#include <string>

#include "common/bytes.h"
#include "fonts/png_image.h"

namespace lumora {

// Decodes the PNG bytes data into image as 8-bit RGB; false with the reason.
bool DecodePng(const Bytes& data, RgbImage& image, std::string& reason);

}  // namespace lumora
