/*
 * Converts between PNG bytes in memory and RgbImage with libpng's simplified API. Reading goes in
 * two steps, header then pixels, with the size check between them; writing encodes the whole
 * picture in memory before the file is touched.
 */
#include "fonts/png_image.h"

#include <png.h>

#include <utility>

#include "common/file_io.h"
#include "fonts/png_codec.h"

namespace lumora {

bool DecodePng(const Bytes& data, RgbImage& image, std::string& reason) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, data.data(), data.size()) == 0) {
    reason = png.message;
    png_image_free(&png);
    return false;
  }
  // Only the header has been read here. A size that passes has at most 33554432 pixels, so each
  // side also fits the int casts below.
  if (reason = PngSizeProblem(png.width, png.height); !reason.empty()) {
    png_image_free(&png);
    return false;
  }
  // PNG_IMAGE_SIZE computes from this format, so it must be set first.
  png.format = PNG_FORMAT_RGB;
  RgbImage read(static_cast<int>(png.width), static_cast<int>(png.height));
  read.pixels.resize(PNG_IMAGE_SIZE(png));
  // With no background given, libpng blends transparent pixels onto what the buffer holds; it is
  // zeroed, so they come out black.
  if (png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr) == 0) {
    reason = png.message;
    png_image_free(&png);
    return false;
  }
  image = std::move(read);
  return true;
}

bool WritePngFile(const std::string& path, const RgbImage& image, std::string& err) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width * image.height) * 3) {
    err = "cannot write picture " + path + ": the picture is empty or malformed";
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // First ask for the encoded size, then encode into a buffer of that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    err = "cannot encode picture " + path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  Bytes encoded(size, '\0');
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    err = "cannot encode picture " + path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  // The second call sets size to the bytes it wrote; the buffer is cut to that.
  encoded.resize(size);
  return WriteFileAtomic(path, encoded, err);
}

}  // namespace lumora
