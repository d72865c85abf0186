/*
 * Joins the size-limited file reader to the platform's DecodePng, and holds the pixel limit that
 * decoders check before making room for pixels.
 */
#include "common/file_io.h"
#include "fonts/png_codec.h"
#include "fonts/png_image.h"

namespace lumora {

std::string PngSizeProblem(uint64_t width, uint64_t height) {
  // Decoders pass 32-bit sides, so the 64-bit product cannot wrap.
  if (width * height <= kMaxPngPixels) return {};
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; a picture of more than " + std::to_string(kMaxPngPixels) + " pixels is not read";
}

bool ReadPngFile(const std::string& path, RgbImage& image, std::string& err) {
  Bytes data;
  std::string reason;
  if (!ReadUserFile(path, kMaxPngFileSize, data, reason) || !DecodePng(data, image, reason)) {
    err = "cannot read picture " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace lumora
