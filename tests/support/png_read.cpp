/*
 * Reads through the three-argument ReadPngFile and drops its error text.
 */
#include "png_read.h"

namespace lumora {

bool ReadPngFile(const std::string& path, RgbImage& image) {
  std::string err;
  return ReadPngFile(path, image, err);
}

}  // namespace lumora
