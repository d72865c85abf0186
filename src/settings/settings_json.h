#pragma once
// The settings record's JSON form and its exchange with the window's
// controls. A settings text is one JSON object whose members (names matched
// exactly, letter case included) fill the fields of TDisplayInfo:
//   "temp1" "Baud_Rate" "temp2" "Char_No" "Expand_Char_No" "Comm_No"
//   "back_light" "line_mode" "tp_mode" "into_lun_bo" "lun_time"  low 8 bits
//   "pic_reg"                                                     low 16 bits
//   "font_Foreground_color" "font_Background_color" "bm_back_rgb"
//   "bm_font_rgb" "tp_back_rgb" "tp_font_rgb"         32 bits, into the *_565 fields
//   "wel_mess1" "wel_mess2" "main_str"   strings, kept as bytes of the ANSI code page
// Number members take whole decimal numbers in the signed 32-bit range.
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "settings/display_info.h"
#include "settings/settings_controls.h"

namespace lumora {

// The built-in default settings text (490 characters).
Text GetDefaultSettings();

// Stores the members of a settings text in info and shows the record in the
// controls. The whole text is checked first: when it is empty ("Get Settings
// Error!"), not JSON ("Parsing failed!"), not a JSON object or holds a member
// of the wrong type or out of range ("Get Settings Failed:" and the member's
// name and the reason), the result is false with ErrStr set, and neither info
// nor controls change. Members the text lacks keep their values; unknown
// names are skipped; of a repeated name the last occurrence counts.
// On success ErrStr is "OK".
bool ExpSettingsJSON(const Text& JSONStr, TDisplayInfo& info, SettingsControls& controls,
                     std::string& ErrStr);

// The same for the bytes of a settings file, which hold the text in the
// system's ANSI code page; a large file that is no settings text is refused
// without decoding it whole.
bool ExpSettingsJSONAnsi(const Bytes& ansiText, TDisplayInfo& info, SettingsControls& controls,
                         std::string& ErrStr);

// Shows the record in the controls: speed, scroll marks, character set (with
// its click-handler chain), code page, command mode, welcome lines decoded in
// the code page of the code-page group, and the brightness (back_light_set is
// derived from back_light on the way). A number that no catalogue row carries
// leaves its list without a selection.
void ShowDisplayInfo(TDisplayInfo& info, SettingsControls& controls);

// Copies the controls' choices into info: speed, line flags, character set,
// code page, command mode, the welcome lines (padded with blanks to 20 and 60
// characters in the edits as well, then encoded in the code page of
// cbb_CodePage) and the brightness.
void DisplayInfoChange(TDisplayInfo& info, SettingsControls& controls);

// Puts the built-in defaults into info and the controls (silent: the result
// is for the caller that wants it).
bool LoadDefaultSettings(TDisplayInfo& info, SettingsControls& controls);

// back_light written for a brightness item (0..3 -> 6, 5, 4, 3); 0 for any
// other item.
uint8_t BackLightOfBrightnessItem(int item);
// back_light_set for a stored back_light: 1, 2, 3 -> 4; 4 -> 3; 5 -> 2;
// 6 -> 1; anything else -> 3 (so every saved brightness loads back as itself).
uint8_t BackLightSetOfBackLight(uint8_t backLight);

// The Windows code page in which the welcome lines are kept for a row of the
// code-page lists; the system's ANSI code page when row is no row.
int WelcomeCodePage(int codePageRow);

}  // namespace lumora
