#include "rollout/apply_plan.h"

#include <filesystem>

#include "common/hex.h"
#include "common/string_list.h"
#include "display/display_frames.h"
#include "display/screen_actions.h"
#include "download/flash_catalogue.h"
#include "settings/catalogue.h"
#include "settings/settings_controls.h"

namespace lumora {

namespace {

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string FirmwareDetail(const ProfileFirmware& firmware, std::optional<int> displayVersion) {
  const std::string target = "version " + std::to_string(firmware.version);
  const std::string file = FileNameOf(firmware.file);
  if (!displayVersion) return file + ", " + target + " (written when the display runs another)";
  return file + ", version " + std::to_string(*displayVersion) + " to " +
         std::to_string(firmware.version);
}

// ", with ₽ in FF of CP866" for the signs the sets carry.
std::string SignsDetail(const Profile& profile) {
  std::vector<std::string> signs;
  for (const auto& [page, cells] : profile.glyphs) {
    for (const auto& [sign, cell] : cells) {
      signs.push_back(sign + " in " + IntToHexDigits(cell, 2) + " of " + page);
    }
  }
  return signs.empty() ? "" : ", with " + JoinStrings(signs);
}

std::string FontsDetail(const Profile& profile) {
  if (profile.fonts == ProfileFonts::kAll) {
    return "every built-in set the display model takes" + SignsDetail(profile);
  }
  std::vector<std::string> names;
  for (const int row : profile.fontRows) names.emplace_back(DownFiles(row).DownName);
  const size_t count = names.size();
  return JoinStrings(names) + " (" + std::to_string(count) + (count == 1 ? " set)" : " sets)") +
         SignsDetail(profile);
}

// The numbering follows the version the display runs when the step comes:
// after a firmware step that is the profile's version whatever it was before.
std::string CharsetDetail(const Profile& profile, std::optional<int> displayVersion) {
  const ProfileCharset& charset = *profile.charset;
  std::string detail = std::string(InterChars[charset.interCharRow].DisplayNameEn) + ", " +
                       CodePageDisplayNameUtf8(CodePages[charset.codePageRow]);
  std::optional<int> version = displayVersion;
  if (profile.firmware) version = profile.firmware->version;
  if (!version) {
    const bool newIfUnread = charset.numberingIfUnread == kFirmwareFrom30;
    return detail + " (numbered as the firmware version asks; " + (newIfUnread ? "new" : "old") +
           " numbering when it cannot be read)";
  }
  const bool isNew = ChooseNumbering(*version, charset.numberingIfUnread) == kNumberingNew;
  return detail + " (" + (isNew ? "new" : "old") + " numbering, firmware version " +
         std::to_string(*version) + ")";
}

std::string SettingsDetail(const Profile& profile) {
  const TDisplayInfo& info = *profile.settings;
  std::string detail =
      profile.settingsFile.empty() ? "inline block" : FileNameOf(profile.settingsFile);
  if (const int baud = IndexOfBaudRate(info.Baud_Rate); baud >= 0) {
    detail += ", " + std::string(BaudRates[baud].BaudRateName) + " baud";
  }
  if (const int mode = IndexOfCommandMode(info.Comm_No); mode >= 0) {
    detail += ", commands " + std::string(CommandModes[mode].CommandName);
  }
  return detail;
}

std::string BrightnessDetail(int item) {
  if (item < 0 || item >= static_cast<int>(BrightnessItems.size())) return "";
  const std::string_view text = BrightnessItems[item];
  return std::string(text.substr(0, text.size() - 1)) + " %";
}

}  // namespace

std::vector<PlanStep> PlanOf(const Profile& profile, std::optional<int> displayVersion) {
  std::vector<PlanStep> plan;
  if (profile.firmware && displayVersion != profile.firmware->version) {
    plan.push_back(
        {StepKind::kFirmware, "firmware", FirmwareDetail(*profile.firmware, displayVersion)});
  }
  if (profile.fonts == ProfileFonts::kAll ||
      (profile.fonts == ProfileFonts::kList && !profile.fontRows.empty())) {
    plan.push_back({StepKind::kFonts, "fonts", FontsDetail(profile)});
  }
  if (profile.charset) {
    plan.push_back({StepKind::kCharset, "charset", CharsetDetail(profile, displayVersion)});
  }
  if (profile.settings) {
    plan.push_back({StepKind::kSettings, "settings", SettingsDetail(profile)});
  }
  // The display takes what was written once it starts again; with nothing
  // written a restart only costs the technician time.
  if (!plan.empty()) plan.push_back({StepKind::kRestart, "restart", "start the display again"});
  // The brightness is no part of what the display keeps: a settings block
  // or a restart sets it back to the display's own, so it comes after both.
  if (profile.brightnessItem) {
    plan.push_back(
        {StepKind::kBrightness, "brightness", BrightnessDetail(*profile.brightnessItem)});
  }
  plan.push_back({StepKind::kVersionRead, "version",
                  profile.firmware ? "read the firmware version, expect " +
                                         std::to_string(profile.firmware->version)
                                   : "read the firmware version"});
  return plan;
}

std::vector<std::string> PlanLines(const std::vector<PlanStep>& plan) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < plan.size(); ++i) {
    std::string line = std::to_string(i + 1) + ". " + plan[i].name;
    if (!plan[i].detail.empty()) line += ": " + plan[i].detail;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace lumora
