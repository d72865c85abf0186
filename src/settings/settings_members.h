#pragma once
// The members of a settings text and the fields of the record they fill.
// Names are matched exactly, letter case included, after the blanks and
// control characters around them:
//   "temp1" "Baud_Rate" "temp2" "Char_No" "Expand_Char_No" "Comm_No"
//   "back_light" "line_mode" "tp_mode" "into_lun_bo" "lun_time"  low 8 bits
//   "pic_reg"                                                     low 16 bits
//   "font_Foreground_color" "font_Background_color" "bm_back_rgb"
//   "bm_font_rgb" "tp_back_rgb" "tp_font_rgb"         32 bits, into the *_565 fields
//   "wel_mess1" "wel_mess2" "main_str"   strings, kept as bytes of the ANSI code page
// Number members take whole decimal numbers in the signed 32-bit range.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/display_info.h"

namespace lumora {

inline constexpr size_t kSettingsMemberCount = 21;

// A member's value as a reader met it: any JSON value, of which only
// numbers and strings carry more than their kind.
struct SettingsValue {
  enum Kind { kInteger, kFloat, kString, kBoolean, kNull, kObject, kArray } kind;
  int64_t integer = 0;  // kInteger, when it fits in 64 bits signed
  bool integerFits = true;
  std::string text;  // the number's digits or the string's characters (UTF-8)
};

// A value of kind with nothing more to it.
SettingsValue SettingsValueOfKind(SettingsValue::Kind kind);
// "a number", "a string", "null", ... for messages.
const char* SettingsValueKindName(SettingsValue::Kind kind);

// The member (its place in the table) that a name of a text stands for, or
// none.
std::optional<size_t> FindSettingsMember(std::string_view name);
// Every member's name, in the order of the table.
std::vector<std::string_view> SettingsMemberNames();

// Stores value into member's field of info as the table says; the reason it
// cannot be stored ("\"Comm_No\" must be a number, not a string"), or "" when
// it was.
std::string StoreSettingsMember(size_t member, const SettingsValue& value, TDisplayInfo& info);

}  // namespace lumora
