#pragma once
// An RGB picture in memory and its PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // 3 bytes a pixel (red, green, blue), rows from the top

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h) * 3, 0) {}
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
};

// A PNG file that a person names is read only up to this size.
inline constexpr std::uintmax_t kMaxPngFileSize = 16 * 1024 * 1024;

// Reads a PNG file of any pixel format into image as 8-bit RGB. On failure
// err names the file and the reason.
bool ReadPngFile(const std::string& path, RgbImage& image, std::string& err);

// Writes image as an 8-bit RGB PNG, replacing path only once the whole file is
// written. On failure err names the file and the reason.
bool WritePngFile(const std::string& path, const RgbImage& image, std::string& err);

}  // namespace lumora
