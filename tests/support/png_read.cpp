/*
 * Decodes a PNG through libpng's simplified API into a local picture, moved to the caller only on
 * success, so a failed read leaves image as it was.
 */
#include "png_read.h"

#include <png.h>

namespace lumora {

bool ReadPngFile(const std::string& path, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
  png.format = PNG_FORMAT_RGB;
  RgbImage read(static_cast<int>(png.width), static_cast<int>(png.height));
  read.pixels.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr) == 0) return false;
  image = std::move(read);
  return true;
}

}  // namespace lumora
