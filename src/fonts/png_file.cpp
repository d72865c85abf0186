#include "common/file_io.h"
#include "fonts/png_codec.h"
#include "fonts/png_image.h"

namespace lumora {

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
