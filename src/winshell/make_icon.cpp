// lumora-make-icon: the program icon of lumora.exe from PNG pictures of the
// Linux package's icon, one per size (a build step on the build machine):
//   lumora-make-icon OUT.ico SIZE16.png SIZE32.png ... SIZE256.png
// Pictures of 256 pixels go in as PNG, which an icon file may hold; the
// smaller ones as 32-bit bitmaps with their alpha, which every Windows reads.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/file_io.h"

namespace {

struct IconImage {
  int size = 0;
  lumora::Bytes data;  // the entry's bytes: a PNG file or a bitmap without file header
};

void PutLittleEndian(lumora::Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The bitmap form of an icon entry: the header with twice the height (the
// picture and its mask), the BGRA rows from the bottom, then an empty mask.
lumora::Bytes BitmapEntry(int size, const std::vector<uint8_t>& bgra) {
  lumora::Bytes out;
  const int maskRow = ((size + 31) / 32) * 4;
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<uint32_t>(size), 4);
  PutLittleEndian(out, static_cast<uint32_t>(size * 2), 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 32, 2);  // bits a pixel
  PutLittleEndian(out, 0, 4);   // no compression
  PutLittleEndian(out, static_cast<uint32_t>(size * size * 4 + maskRow * size), 4);
  PutLittleEndian(out, 0, 16);  // resolution and palette: unused
  for (int y = size - 1; y >= 0; --y) {
    const auto* row = bgra.data() + static_cast<size_t>(y) * size * 4;
    out.append(reinterpret_cast<const char*>(row), static_cast<size_t>(size) * 4);
  }
  out.append(static_cast<size_t>(maskRow * size), '\0');
  return out;
}

bool ReadIconImage(const std::string& path, IconImage& image, std::string& err) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    err = "cannot read picture " + path + ": " + png.message;
    return false;
  }
  if (png.width != png.height || png.width > 256) {
    png_image_free(&png);
    err = "picture " + path + " is not a square of at most 256 pixels";
    return false;
  }
  png.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bgra.data(), 0, nullptr)) {
    err = "cannot read picture " + path + ": " + png.message;
    return false;
  }
  image.size = static_cast<int>(png.width);
  image.data = image.size == 256 ? lumora::ReadFileBytes(path) : BitmapEntry(image.size, bgra);
  return !image.data.empty();
}

lumora::Bytes IconFile(const std::vector<IconImage>& images) {
  lumora::Bytes out;
  PutLittleEndian(out, 0, 2);  // reserved
  PutLittleEndian(out, 1, 2);  // an icon
  PutLittleEndian(out, static_cast<uint32_t>(images.size()), 2);
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const IconImage& image : images) {
    PutLittleEndian(out, static_cast<uint32_t>(image.size % 256), 1);  // 0 means 256
    PutLittleEndian(out, static_cast<uint32_t>(image.size % 256), 1);
    PutLittleEndian(out, 0, 2);  // no palette, reserved
    PutLittleEndian(out, 1, 2);  // planes
    PutLittleEndian(out, 32, 2);
    PutLittleEndian(out, static_cast<uint32_t>(image.data.size()), 4);
    PutLittleEndian(out, offset, 4);
    offset += static_cast<uint32_t>(image.data.size());
  }
  for (const IconImage& image : images) out += image.data;
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumora-make-icon OUT.ico PICTURE.png...\n");
    return 2;
  }
  std::vector<IconImage> images;
  std::string err;
  for (int i = 2; i < argc; ++i) {
    IconImage image;
    if (!ReadIconImage(argv[i], image, err)) {
      std::fprintf(stderr, "lumora-make-icon: %s\n", err.c_str());
      return 1;
    }
    images.push_back(std::move(image));
  }
  if (!lumora::WriteFileAtomic(argv[1], IconFile(images), err)) {
    std::fprintf(stderr, "lumora-make-icon: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
