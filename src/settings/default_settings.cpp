/*
 * Supplies the starting settings as one JSON text, joined from adjacent literals.
 */
#include "settings/default_settings.h"

namespace lumora {

Text GetDefaultSettings() {
  // Numbers are the display's codes, not table rows: back_light 5 shows as level 2, the "40%"
  // item, and Comm_No 255 is automatic. With temp2 at 0 both fixed-line bits are clear, so both
  // scroll boxes load ticked.
  return u"{\"temp1\":0,\n"
         u"\"Baud_Rate\":0,\n"
         u"\"temp2\":0,\n"
         u"\"Char_No\":0,\n"
         u"\"Expand_Char_No\":0,\n"
         u"\"Comm_No\":255,\n"
         u"\"wel_mess1\":\"*** VFD DISPLAY *** \",\n"
         u"\"wel_mess2\":\"**HAVE A NICE DAY AND THANK YOU**\",\n"
         u"\"font_Foreground_color\":2047,\n"
         u"\"font_Background_color\":0,\n"
         u"\"back_light\":5,\n"
         u"\"pic_reg\":0,\n"
         u"\"line_mode\":1,\n"
         u"\"bm_back_rgb\":65535,\n"
         u"\"bm_font_rgb\":31,\n"
         u"\"tp_back_rgb\":31,\n"
         u"\"tp_font_rgb\":65535,\n"
         u"\"tp_mode\":10,\n"
         u"\"main_str\":\"*** TFT DISPLAY  ***  HAVE A NICE DAY!  "
         u"*** TFT DISPLAY  ***  HAVE A NICE DAY!  \",\n"
         u"\"into_lun_bo\":0,\n"
         u"\"lun_time\":1\n"
         u"}";
}

}  // namespace lumora
