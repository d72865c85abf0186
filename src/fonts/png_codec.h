#pragma once
// The platform's half of reading PNG pictures: libpng on POSIX systems
// (png_image.cpp), the Windows Imaging Component on Windows
// (win32_png_image.cpp). png_file.cpp reads the file before calling it.
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "fonts/png_image.h"

namespace lumora {

// Decodes the PNG bytes data into image as 8-bit RGB; false with the reason.
bool DecodePng(const Bytes& data, RgbImage& image, std::string& reason);

// The pictures read are glyphs, previews and screenshots; a PNG's header
// alone may claim any size up to 2^31 pixels a side, and its pixels are
// made before they are read, so a larger one is refused from its header.
inline constexpr uint64_t kMaxPngPixels = 32 * 1024 * 1024;
// Why a picture of width x height is not decoded; empty when it may be.
std::string PngSizeProblem(uint64_t width, uint64_t height);

}  // namespace lumora
