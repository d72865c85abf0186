/*
 * Converts a picture once when it changes, then paints from the converted copy as often as needed.
 * Set fills image_ and bgr_ together, and they must stay in step: Paint takes the size from the
 * first and the pixels from the second.
 */
#include "winshell/win_picture.h"

namespace lumora::winshell {

BITMAPINFO TopDownBitmapInfo(int width, int height, int bitCount) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height marks the rows as running from the top; a positive one would show the
  // picture upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

bool WinPicture::Set(const FormImage& image) {
  if (image == image_) return false;
  image_ = image;
  // Rounds the row up to a multiple of 4 bytes: width 5 needs 15 and gets 16, width 4 stays at 12.
  const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
  bgr_.assign(stride * static_cast<size_t>(image.height), 0);
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    for (size_t x = 0; x < static_cast<size_t>(image.width); ++x) {
      const uint8_t* rgb = &image.rgb[(y * static_cast<size_t>(image.width) + x) * 3];
      uint8_t* bgr = &bgr_[y * stride + x * 3];
      bgr[0] = rgb[2];
      bgr[1] = rgb[1];
      bgr[2] = rgb[0];
    }
  }
  return true;
}

void WinPicture::Paint(HDC dc, const RECT& rect) const {
  // The pixel data must match the size exactly, or the face colour is painted instead.
  const bool whole = image_.width > 0 && image_.height > 0 &&
                     image_.rgb.size() == static_cast<size_t>(image_.width) * image_.height * 3;
  if (!whole) {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  const BITMAPINFO info = TopDownBitmapInfo(image_.width, image_.height, 24);
  // Dots of the glass stay sharp edged when the window is scaled.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                image_.width, image_.height, bgr_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace lumora::winshell
