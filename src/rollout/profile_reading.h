#pragma once
// The state of one profile being read, shared by the files that read its
// members (profile_reader.cpp, profile_members.cpp, profile_settings.cpp).
#include <string>
#include <vector>

#include "common/op_result.h"
#include "rollout/json_places.h"
#include "rollout/profile.h"
#include "settings/display_info.h"
#include "settings/settings_controls.h"

namespace lumora {

struct ProfileReading {
  std::string path;    // the profile, as given
  std::string folder;  // where its relative paths start
  PlacedJson json;
  Profile profile;
  // The window's settings state the settings block is made in: the
  // defaults, the block's members over them, then the welcome lines, the
  // character set and the brightness, as a person would set them.
  TDisplayInfo info;
  SettingsControls controls;
  std::vector<std::string> warnings;
  // Welcome lines 1 and 2 came from "welcome" as text, not from the block.
  bool welcomeTyped[2] = {false, false};

  // "PATH:7:5: message", placed at the member or element of pointer.
  OpResult Fault(const std::string& pointer, const std::string& message) const;
  void Warn(const std::string& pointer, const std::string& message);
  // A path of the profile made whole: relative ones start in its folder.
  std::string WholePath(const std::string& file) const;
  // The member name of the object at pointer, when it holds one.
  const nlohmann::ordered_json* Member(const std::string& pointer, const std::string& name) const;
};

// The first C0 or C1 control character of UTF-8 text ("U+001B"), or empty:
// a name shown on the terminal must hold none.
std::string ControlCharacterIn(const std::string& text);

// The object at pointer holds no member but those of known; false naming
// the first other one (or when it is no object).
OpResult CheckObjectMembers(const ProfileReading& reading, const std::string& pointer,
                            const std::vector<std::string>& known);
// The string member name of the object at pointer into text; absent leaves
// text alone.
OpResult ReadStringMember(const ProfileReading& reading, const std::string& pointer,
                          const std::string& name, std::string& text);

// Each reads its member of the profile, which is there; false with the
// fault's text in result.
OpResult ReadModelMember(ProfileReading& reading);
OpResult ReadBrightnessMember(ProfileReading& reading);
OpResult ReadCharsetMember(ProfileReading& reading);
OpResult ReadFontsMember(ProfileReading& reading);
OpResult ReadFirmwareMember(ProfileReading& reading);
// "glyphs": the signs put into code pages, checked as 'glyph put' checks
// them; from here on the welcome lines convert with them.
OpResult ReadGlyphsMember(ProfileReading& reading);
// The settings block (inline or a file) and the welcome lines.
OpResult ReadSettingsMember(ProfileReading& reading);
OpResult ReadWelcomeMember(ProfileReading& reading);
// The record the block sends once every member is read: what the window's
// "Download Setting" sends from the same controls.
OpResult SettleSettingsBlock(ProfileReading& reading);

}  // namespace lumora
