#include "winshell/win_picture.h"

#include <gtest/gtest.h>

namespace lumora::winshell {
namespace {

// Paints picture into a width x height 32-bit bitmap and returns its pixels
// (blue, green, red, unused; rows from the top).
std::vector<uint32_t> Painted(const WinPicture& picture, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT rect{0, 0, width, height};
  picture.Paint(dc, rect);
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> out(pixels, pixels + width * height);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

TEST(WinPictureTest, ShowsTheFormsRgbRowsWhateverTheirWidth) {
  // Three pixels a row: 9 bytes, which a bitmap row pads to 12.
  FormImage image{3,
                  2,
                  {255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                   10, 20, 30, 40, 50, 60, 70, 80, 90}};
  WinPicture picture;
  ASSERT_TRUE(picture.Set(image));
  EXPECT_FALSE(picture.Set(image));  // the same picture again: nothing to redraw
  const std::vector<uint32_t> pixels = Painted(picture, 3, 2);
  const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x0A141E, 0x28323C, 0x46505A};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(pixels[i] & 0xFFFFFF, expected[i]) << "pixel " << i;
  }
}

TEST(WinPictureTest, ScalesThePictureToTheControlPixelForPixel) {
  WinPicture picture;
  picture.Set(FormImage{2, 1, {255, 255, 255, 0, 0, 0}});
  const std::vector<uint32_t> pixels = Painted(picture, 4, 2);
  // Each dot doubled, sharp edged: white, white, black, black on both rows.
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(pixels[row * 4 + 1] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels[row * 4 + 2] & 0xFFFFFF, 0u);
  }
}

}  // namespace
}  // namespace lumora::winshell
