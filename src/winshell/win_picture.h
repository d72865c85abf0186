#pragma once
// A picture control's picture as the screen takes it: the form's RGB rows
// turned into a top-down 24-bit device-independent bitmap
// (blue, green, red; rows padded to 4 bytes), stretched to the control.
#include <cstdint>
#include <vector>

#include "common/win32_api_text.h"
#include "form/form_state.h"

namespace lumora::winshell {

// The header of a top-down (rows from the top), uncompressed bitmap of
// bitCount bits a pixel.
BITMAPINFO TopDownBitmapInfo(int width, int height, int bitCount);

class WinPicture {
 public:
  // Takes the form's picture; false when it is the one already held.
  bool Set(const FormImage& image);
  // Draws the picture over rect of dc (scaled to it), or the face colour
  // where there is none.
  void Paint(HDC dc, const RECT& rect) const;

 private:
  FormImage image_;
  std::vector<uint8_t> bgr_;
};

}  // namespace lumora::winshell
