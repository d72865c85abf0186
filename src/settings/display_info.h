#pragma once
// The display's settings as the tool keeps them: what goes into the
// basic-settings block and the settings files, plus the fields of the models
// with a colour graphic screen, which are read from a settings text and kept
// but shown and sent by nothing.
#include <cstdint>

#include "common/bytes.h"

namespace lumora {

using TColor = int32_t;

struct TDisplayInfo {
  uint8_t temp1 = 0;           // reserved; DisplayInfoChange always stores 0
  uint8_t Baud_Rate = 0;       // a BaudRateNo
  uint8_t temp2 = 0;           // line flags, kTemp2* bits
  uint8_t Char_No = 0;         // an InterCharNo
  uint8_t Expand_Char_No = 0;  // a CodePageNoNew
  uint8_t Comm_No = 0;         // a CommandNo (255 automatic)
  Bytes wel_mess1;             // welcome line 1, bytes in the welcome message's code page
  Bytes wel_mess2;             // welcome line 2, same code page
  TColor font_Foreground_color_565 = 0;
  TColor font_Background_color_565 = 0;
  uint8_t back_light = 0;      // brightness code: 6, 5, 4, 3 for 20 %, 40 %, 60 %, 100 %
  uint8_t back_light_set = 0;  // brightness level 1..4, as SetBrightness sends it
  uint16_t pic_reg = 0;
  uint8_t line_mode = 0;
  TColor bm_back_rgb_565 = 0;
  TColor bm_font_rgb_565 = 0;
  TColor tp_back_rgb_565 = 0;
  TColor tp_font_rgb_565 = 0;
  uint8_t tp_mode = 0;
  Bytes main_str;  // graphic-model text, bytes in the system's ANSI code page
  uint8_t into_lun_bo = 0;
  uint8_t lun_time = 0;

  bool operator==(const TDisplayInfo&) const = default;
};

// Bits of temp2, numbered 1..8 from the least significant.
inline constexpr int kTemp2Line1Fixed = 1;  // set: line 1 does not scroll
inline constexpr int kTemp2Line2Fixed = 2;  // set: line 2 does not scroll
inline constexpr int kTemp2AlwaysSet = 3;
inline constexpr int kTemp2AlwaysClear = 4;

// 1 when bit (1..8) of value is set, else 0; 0 for a bit outside 1..8.
int GetBit(uint8_t value, int bit);
// Sets or clears bit (1..8) of value, leaving the others; a bit outside 1..8
// changes nothing.
void SetBit(uint8_t& value, int bit, bool on);

}  // namespace lumora
