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
#include "settings/settings_text_notes.h"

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
// Welcome lines longer than the display's lines (20, 60) are cut to them, so
// that the settings block keeps its layout. On success ErrStr is "OK".
// notes, when given, gets the place and reason of a syntax error, or (on
// success) the warnings about unknown members (the first few named, the
// others counted), welcome lines and a back_light of no brightness.
bool ExpSettingsJSON(const Text& JSONStr, TDisplayInfo& info, SettingsControls& controls,
                     std::string& ErrStr, SettingsTextNotes* notes = nullptr);

// The same for the bytes of a settings file, which hold the text in the
// system's ANSI code page; a large file that is no settings text is refused
// without decoding it whole. A UTF-8 byte-order mark before the text is
// passed over; a UTF-16 one gives "Parsing failed!", with notes saying so.
bool ExpSettingsJSONAnsi(const Bytes& ansiText, TDisplayInfo& info, SettingsControls& controls,
                         std::string& ErrStr, SettingsTextNotes* notes = nullptr);

// Puts the built-in defaults into info and the controls (silent: the result
// is for the caller that wants it).
bool LoadDefaultSettings(TDisplayInfo& info, SettingsControls& controls);

}  // namespace lumora
