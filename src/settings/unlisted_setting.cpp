/*
 * Looks up four one-byte codes of a settings record and returns the first whose lookup gives a
 * negative index, or nothing.
 */
#include "settings/unlisted_setting.h"

#include "settings/catalogue.h"

namespace lumora {

std::optional<UnlistedSetting> FindUnlistedSetting(const TDisplayInfo& info) {
  const struct {
    std::string_view member;
    uint8_t value;
    std::string_view kind;
    int32_t (*indexOf)(int32_t);
  } checks[] = {
      {"Baud_Rate", info.Baud_Rate, "baud rate", IndexOfBaudRate},
      {"Comm_No", info.Comm_No, "command mode", IndexOfCommandMode},
      {"Char_No", info.Char_No, "character set", IndexOfInterChar},
      {"Expand_Char_No", info.Expand_Char_No, "code page", IndexOfCodePage},
  };
  // Table order decides which member is reported: with both Baud_Rate and Comm_No unlisted, only
  // Baud_Rate is returned.
  for (const auto& check : checks) {
    if (check.indexOf(check.value) < 0) {
      return UnlistedSetting{check.member, check.value, check.kind};
    }
  }
  return std::nullopt;
}

}  // namespace lumora
