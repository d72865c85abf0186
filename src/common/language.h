#pragma once
#include <cstdint>

namespace lumora {

inline constexpr uint32_t kLanguageChinesePrc = 2052;
inline constexpr uint32_t kLanguageEnglishUs = 1033;
// The system's default language identifier. On Windows the system's own; on
// other systems from the locale (LC_ALL, LC_MESSAGES, LANG, first non-empty):
// zh_CN gives 2052, other locales their usual Windows identifier, unknown ones
// 1033.
uint32_t SystemLanguageId();

}  // namespace lumora
