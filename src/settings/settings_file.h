#pragma once
// Settings files: a JSON settings text in the system's ANSI code page, saved
// under the extension ".ini". The window and the command line both save and
// load through these functions and show the message and icon they return.
//
// Save: run DisplayInfoChange first, then SaveSettingsFile.
// Load: run DisplayInfoChange first (so that members the file lacks keep the
// controls' values), then LoadSettingsFile.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "settings/display_info.h"
#include "settings/settings_controls.h"

namespace lumora {

// Settings files larger than this are not read.
inline constexpr std::uintmax_t kMaxSettingsFileSize = 32u * 1024u * 1024u;

// What the caller shows after a save or a load: message (UTF-8) with icon
// (MB_ICONINFORMATION_OK, MB_ICONWARNING_OK or MB_ICONERROR_OK).
struct SettingsFileResult {
  bool ok = false;
  std::string message;
  int icon = 0;
  std::string path;    // the file written or read
  std::string detail;  // why a file could not be read or parsed, beside a fixed message
  // What a loaded file holds that the display will not take as meant (unknown
  // members, welcome lines too long or in UTF-8), each naming the file.
  std::vector<std::string> warnings;
};

// The name with ".ini" appended (no extension) or replacing its extension,
// whatever its length or letter case: basic -> basic.ini, basic.txt ->
// basic.ini, BASIC.INI -> BASIC.ini. Only the last path component is looked
// at; a leading dot starts a name, not an extension (.hidden -> .hidden.ini).
// An empty name or one ending in a path separator is returned unchanged.
std::string SettleSettingsFileName(const std::string& name);

// The file's text: the members "temp1", "Baud_Rate", "temp2", "Char_No",
// "Expand_Char_No", "Comm_No", "wel_mess1", "wel_mess2", "back_light" in this
// order, one a line, indented by four spaces; the welcome bytes are read as
// characters of the ANSI code page and escaped as JSON requires.
Text BuildSettingsFileText(const TDisplayInfo& info);

// Writes the settings text of info as ANSI bytes to the settled name of path,
// replacing an existing file only once the new one is complete (a failed save
// leaves the old file as it was). Success: "Save Settings File Success:" and
// the full file name, information icon. Failure: ErrStr names the file and the
// reason, shown with the error icon.
SettingsFileResult SaveSettingsFile(const std::string& path, const TDisplayInfo& info,
                                    std::string& ErrStr);

// Reads path and passes its text to ExpSettingsJSON. "Load Settings Success!"
// (information icon); an empty or unreadable file "Load Settings Error!"
// (warning icon), with detail naming the file and the reason; a file larger
// than kMaxSettingsFileSize is refused unread, the message naming the reason;
// otherwise ErrStr of the conversion (warning icon), and for a text that is
// not JSON a detail naming the file, line, column and what was expected. On
// failure info and controls are unchanged.
SettingsFileResult LoadSettingsFile(const std::string& path, TDisplayInfo& info,
                                    SettingsControls& controls, std::string& ErrStr);

}  // namespace lumora
