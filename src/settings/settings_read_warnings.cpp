#include "settings/settings_read_warnings.h"

#include <string_view>
#include <utility>

#include "settings/display_info_sync.h"
#include "settings/settings_controls.h"
#include "settings/settings_text_notes.h"

namespace lumora {
namespace {

void WarnUnknownMembers(const SettingsTextPass& pass, std::vector<std::string>& warnings) {
  const std::vector<std::string_view> known = SettingsMemberNames();
  for (const std::string& name : pass.unknown) {
    warnings.push_back(UnknownMemberWarning(name, known));
  }
  if (pass.unknownLeftOut > 0) warnings.push_back(UnknownMembersLeftOut(pass.unknownLeftOut));
}

void FitWelcomeLines(SettingsTextPass& pass, std::vector<std::string>& warnings) {
  const struct {
    std::string_view member;
    Bytes TDisplayInfo::*field;
    int lineNumber;
    int limit;
  } lines[] = {{"wel_mess1", &TDisplayInfo::wel_mess1, 1, kLine1MaxLength},
               {"wel_mess2", &TDisplayInfo::wel_mess2, 2, kLine2MaxLength}};
  for (const auto& line : lines) {
    if (!pass.Seen(line.member)) continue;
    Bytes& bytes = pass.staged.*line.field;
    for (std::string& w : WelcomeLineWarnings(line.member, line.lineNumber, bytes, line.limit)) {
      warnings.push_back(std::move(w));
    }
    if (bytes.size() > static_cast<size_t>(line.limit))
      bytes.resize(static_cast<size_t>(line.limit));
  }
}

// A back_light that none of the brightness items is saved as loads as one of
// them all the same; the reader is told which.
void WarnBackLight(const SettingsTextPass& pass, std::vector<std::string>& warnings) {
  const uint8_t backLight = pass.staged.back_light;
  if (!pass.Seen("back_light") || IsBackLightCode(backLight)) return;
  const uint8_t level = BackLightSetOfBackLight(backLight);
  warnings.push_back("\"back_light\" " + std::to_string(backLight) +
                     " is no brightness the display knows (6, 5, 4 and 3 are 20%, 40%, 60% "
                     "and 100%): it loads as " +
                     std::string(BrightnessItems[static_cast<size_t>(level - 1)]));
}

}  // namespace

std::vector<std::string> FitStagedRecord(SettingsTextPass& pass) {
  std::vector<std::string> warnings;
  WarnUnknownMembers(pass, warnings);
  FitWelcomeLines(pass, warnings);
  WarnBackLight(pass, warnings);
  return warnings;
}

}  // namespace lumora
