#pragma once
// A rollout profile: what one display of a fleet is to be given, read from a
// JSON file ("lumora_profile": 1, docs/profile.md) and checked whole before
// anything is sent. Every member is optional; a member the profile leaves
// out is a step the plan leaves out. Paths in the file are relative to the
// profile's folder and are kept here made whole.
#include <optional>
#include <string>
#include <vector>

#include "common/tool_settings.h"
#include "settings/display_info.h"

namespace lumora {

inline constexpr int kProfileFormat = 1;  // the value of "lumora_profile"

// Which font sets the profile writes from the built-in font images.
enum class ProfileFonts {
  kNone,  // no font set
  kAll,   // every set the display model takes ("fonts" with no --only)
  kList,  // the sets of fontRows, in that order
};

// The international character set and code page, sent as "charset" sends
// them: the code page's number follows the display's firmware version
// (below 30 the old numbering, from 30 on the new one); numberingIfUnread
// is the numbering used when the version cannot be read (kFirmwareBelow30 or
// kFirmwareFrom30 of display/screen_actions.h).
struct ProfileCharset {
  int interCharRow = -1;  // a row of InterChars
  int codePageRow = -1;   // a row of CodePages
  int numberingIfUnread = 1;
};

// The firmware file and the version the display reports once it runs it.
// The plan writes it only to a display whose version differs.
struct ProfileFirmware {
  std::string file;  // whole path
  int version = -1;
};

struct Profile {
  std::string path;         // the profile file, as given
  std::string description;  // "description", free text for the plan's head
  std::string model;        // the expected model name; empty: any model
  // The basic-settings block, when the profile sets it: from its inline
  // members or the settings file it names, with the welcome lines put in.
  std::optional<TDisplayInfo> settings;
  std::string settingsFile;           // whole path of the settings file, when named
  std::optional<int> brightnessItem;  // an item of the brightness list
  std::optional<ProfileCharset> charset;
  ProfileFonts fonts = ProfileFonts::kNone;
  std::vector<int> fontRows;  // the flash rows, for ProfileFonts::kList
  std::optional<ProfileFirmware> firmware;
  // Signs put into code pages' fonts, as "glyphs" of the tool settings: the
  // font step writes the pages' sets with them (the plan writes those sets
  // whatever "fonts" says), and the welcome lines are converted with them.
  GlyphCells glyphs;
};

}  // namespace lumora
