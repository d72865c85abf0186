// The settings block of a profile: made as the window makes it, from the
// defaults, the block's members (inline or a settings file, through the
// settings reader), the character set, brightness and welcome lines of the
// profile, and refreshed as "Download Setting" refreshes it.
#include <optional>

#include "common/text_fit.h"
#include "rollout/profile_reading.h"
#include "settings/catalogue.h"
#include "settings/display_info_sync.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"
#include "settings/settings_text_notes.h"
#include "settings/unlisted_setting.h"

namespace lumora {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kSettings = "/settings";

// The member of the inline block that a settings message names first in
// quotes, so that the message is placed at it; the block when none.
std::string PointerOfNamedMember(const ProfileReading& reading, const std::string& message) {
  const size_t open = message.find('"');
  const size_t close = open == std::string::npos ? open : message.find('"', open + 1);
  if (close == std::string::npos) return kSettings;
  const std::string name = message.substr(open + 1, close - open - 1);
  return reading.Member(kSettings, name) != nullptr ? MemberPointer(kSettings, name) : kSettings;
}

OpResult ReadSettingsFileMember(ProfileReading& reading, const std::string& file) {
  const std::string whole = reading.WholePath(file);
  std::string errStr;
  const SettingsFileResult result = LoadSettingsFile(whole, reading.info, reading.controls, errStr);
  if (!result.ok) {
    // The detail names the file itself, with the place of a syntax error.
    if (!result.detail.empty()) return reading.Fault(kSettings, result.detail);
    return reading.Fault(kSettings, "settings file " + whole + ": " +
                                        (result.message.empty() ? errStr : result.message));
  }
  for (const std::string& warning : result.warnings) reading.Warn(kSettings, warning);
  reading.profile.settingsFile = whole;
  return OpResult::Success();
}

OpResult ReadInlineSettings(ProfileReading& reading, const Json& block) {
  std::string errStr;
  SettingsTextNotes notes;
  if (!ExpSettingsJSON(Utf8ToText(block.dump()), reading.info, reading.controls, errStr, &notes)) {
    // The window's fixed head says nothing here: the place says where.
    const std::string head = "Get Settings Failed:";
    const std::string why = errStr.starts_with(head) ? errStr.substr(head.size()) : errStr;
    return reading.Fault(PointerOfNamedMember(reading, why), "settings: " + why);
  }
  for (const std::string& warning : notes.warnings) {
    reading.Warn(PointerOfNamedMember(reading, warning), warning);
  }
  return OpResult::Success();
}

struct WelcomeLine {
  const char* name;
  int number;  // the display's line
  int limit;   // characters, and bytes of the line's place in the block
  Text SettingsControls::*edit;
};

OpResult ReadWelcomeLine(ProfileReading& reading, const WelcomeLine& line, int codePageRow) {
  const std::string at = MemberPointer("/welcome", line.name);
  std::string typed;
  if (OpResult read = ReadStringMember(reading, "/welcome", line.name, typed); !read) return read;
  if (reading.Member("/welcome", line.name) == nullptr) return OpResult::Success();
  const Text text = Utf8ToText(typed);
  const std::string name = std::string("\"") + line.name + "\"";
  const std::string display =
      "the display's line " + std::to_string(line.number) + " takes " + std::to_string(line.limit);
  if (text.size() > static_cast<size_t>(line.limit)) {
    return reading.Fault(
        at, name + " is " + std::to_string(text.size()) + " characters long; " + display);
  }
  const std::string codePageName = CodePageDisplayNameUtf8(CodePages[codePageRow]);
  const TextFit fit = FitText(text, WelcomeCodePage(codePageRow), line.limit);
  if (!fit.lacking.empty()) {
    return reading.Fault(at, "welcome line " + std::to_string(line.number) + " (" + name + "): " +
                                 codePageName + " lacks \"" + TextToUtf8(fit.lacking) + "\"");
  }
  // A code page of two bytes a character can make a short line too long.
  if (!fit.cut.empty()) {
    return reading.Fault(at, name + " takes more than " + std::to_string(line.limit) +
                                 " bytes in " + codePageName + "; " + display);
  }
  reading.controls.*line.edit = text;
  reading.welcomeTyped[line.number - 1] = true;
  return OpResult::Success();
}

}  // namespace

OpResult ReadSettingsMember(ProfileReading& reading) {
  LoadDefaultSettings(reading.info, reading.controls);
  // As "Load Setting" does: the members the block lacks keep the window's.
  DisplayInfoChange(reading.info, reading.controls);
  const Json& block = *reading.Member("", "settings");
  if (block.is_string()) {
    // The name is shown in the plan and in the settings messages.
    const std::string file = block.get<std::string>();
    if (const std::string control = ControlCharacterIn(file); !control.empty()) {
      return reading.Fault(kSettings, "the settings file's name holds the control character " +
                                          control + "; it must be plain text");
    }
    return ReadSettingsFileMember(reading, file);
  }
  if (block.is_object()) return ReadInlineSettings(reading, block);
  return reading.Fault(kSettings,
                       "\"settings\" must be an object of settings members or the name of a "
                       "settings file");
}

OpResult ReadWelcomeMember(ProfileReading& reading) {
  const std::string at = "/welcome";
  if (reading.Member("", "settings") == nullptr) {
    return reading.Fault(at,
                         "\"welcome\" needs a \"settings\" block: the welcome lines reach "
                         "the display only inside it");
  }
  if (OpResult members = CheckObjectMembers(reading, at, {"line1", "line2", "codepage"});
      !members) {
    return members;
  }
  std::string codePage;
  if (OpResult read = ReadStringMember(reading, at, "codepage", codePage); !read) return read;
  // By default the lines are written in the code page the display is set to.
  int row = reading.controls.rg_Down_CodePage;
  if (!codePage.empty()) {
    row = FindCodePageByName(codePage);
    if (row < 0) {
      return reading.Fault(at + "/codepage", "unknown code page \"" + codePage +
                                                 "\": the code pages are " + CodePageNameList());
    }
  }
  if (row < 0) {
    return reading.Fault(at,
                         "the settings name no code page the tool knows; name the welcome "
                         "lines' one in \"codepage\"");
  }
  reading.controls.cbb_CodePage = row;
  const WelcomeLine lines[] = {{"line1", 1, kLine1MaxLength, &SettingsControls::edt_line1},
                               {"line2", 2, kLine2MaxLength, &SettingsControls::edt_line2}};
  for (const WelcomeLine& line : lines) {
    if (OpResult read = ReadWelcomeLine(reading, line, row); !read) return read;
  }
  const int glass = reading.controls.rg_Down_CodePage;
  if (glass >= 0 && glass != row) {
    reading.Warn(at + "/codepage",
                 "the welcome lines are written in " + CodePageDisplayNameUtf8(CodePages[row]) +
                     " but the display is set to " + CodePageDisplayNameUtf8(CodePages[glass]) +
                     "; it shows them in its own code page");
  }
  return OpResult::Success();
}

OpResult SettleSettingsBlock(ProfileReading& reading) {
  if (reading.Member("", "settings") == nullptr) return OpResult::Success();
  DisplayInfoChange(reading.info, reading.controls);
  // The window cannot send such a value (its list then has no selection).
  if (const auto unlisted = FindUnlistedSetting(reading.info)) {
    return reading.Fault(kSettings, std::string(unlisted->member) + " " +
                                        std::to_string(unlisted->value) + " is no " +
                                        std::string(unlisted->kind) + " the display knows");
  }
  const std::string overflow = WelcomeLinesOverflow(reading.info.wel_mess1, reading.info.wel_mess2,
                                                    kLine1MaxLength, kLine2MaxLength);
  if (!overflow.empty()) return reading.Fault(kSettings, overflow);
  // Lines a settings file holds in UTF-8 show as other characters; the
  // lines of "welcome" are converted and need no such check.
  for (const int line : Utf8WelcomeLines(reading.info.wel_mess1, reading.info.wel_mess2)) {
    if (!reading.welcomeTyped[line - 1]) {
      return reading.Fault(kSettings, "welcome line " + std::to_string(line) +
                                          " looks like UTF-8 text, not the display's code page; "
                                          "give it as text in \"welcome\"");
    }
  }
  reading.profile.settings = reading.info;
  return OpResult::Success();
}

}  // namespace lumora
