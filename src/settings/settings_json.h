#pragma once
// The settings record's JSON form and its exchange with the window's
// controls: a settings text is read into a staged record (settings_reader.h,
// members in settings_members.h), which is then stored and shown.
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "settings/default_settings.h"
#include "settings/display_info.h"
#include "settings/settings_controls.h"
#include "settings/settings_text_notes.h"

namespace lumora {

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
