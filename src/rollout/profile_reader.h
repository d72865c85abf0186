#pragma once
// Reads and checks a profile file (docs/profile.md) whole, before anything
// is sent: its members, the files it names (which must exist now, not when a
// display is plugged in), the settings block as the settings reader reads
// it, and the welcome lines in their code page.
#include <cstdint>
#include <string>
#include <vector>

#include "common/op_result.h"
#include "rollout/profile.h"

namespace lumora {

// Profiles larger than this are refused unread: a profile is a page of text.
inline constexpr std::uintmax_t kMaxProfileSize = 1024u * 1024u;

// Reads path into profile. A failure's text names the file, the line and the
// column ("store.json:7:5: ...", or "store.json: ..." when the file cannot
// be read) and profile is then left as it was. warnings, when given, gets
// what the profile holds that is taken but may not be meant (unknown members
// of the settings block, a font set named twice), each named the same way.
OpResult ReadProfile(const std::string& path, Profile& profile,
                     std::vector<std::string>* warnings = nullptr);

}  // namespace lumora
