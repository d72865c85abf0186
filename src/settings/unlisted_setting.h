#pragma once
// The settings a display may be sent only as one of its catalogue rows: a
// speed, command mode, character set or code page it does not know can leave
// it unreachable or unreadable.
#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/display_info.h"

namespace lumora {

struct UnlistedSetting {
  std::string_view member;  // the member's name in a settings text, "Baud_Rate"
  uint8_t value;            // the number the record holds
  std::string_view kind;    // what its rows are, "baud rate"
};

// The first of Baud_Rate, Comm_No, Char_No and Expand_Char_No whose number no
// row of its table carries, or nothing when all four are listed.
std::optional<UnlistedSetting> FindUnlistedSetting(const TDisplayInfo& info);

}  // namespace lumora
