#include "settings/settings_members.h"

#include <iterator>
#include <limits>
#include <variant>

#include "common/blank_range.h"
#include "common/codepage.h"

namespace lumora {
namespace {

// Where a member's value goes: the low 8 or 16 bits, all 32 bits, or a text.
using FieldRef = std::variant<uint8_t TDisplayInfo::*, uint16_t TDisplayInfo::*,
                              TColor TDisplayInfo::*, Bytes TDisplayInfo::*>;

struct MemberDef {
  std::string_view name;
  FieldRef field;
};

const MemberDef kMembers[] = {
    {"temp1", &TDisplayInfo::temp1},
    {"Baud_Rate", &TDisplayInfo::Baud_Rate},
    {"temp2", &TDisplayInfo::temp2},
    {"Char_No", &TDisplayInfo::Char_No},
    {"Expand_Char_No", &TDisplayInfo::Expand_Char_No},
    {"Comm_No", &TDisplayInfo::Comm_No},
    {"wel_mess1", &TDisplayInfo::wel_mess1},
    {"wel_mess2", &TDisplayInfo::wel_mess2},
    {"font_Foreground_color", &TDisplayInfo::font_Foreground_color_565},
    {"font_Background_color", &TDisplayInfo::font_Background_color_565},
    {"back_light", &TDisplayInfo::back_light},
    {"pic_reg", &TDisplayInfo::pic_reg},
    {"line_mode", &TDisplayInfo::line_mode},
    {"bm_back_rgb", &TDisplayInfo::bm_back_rgb_565},
    {"bm_font_rgb", &TDisplayInfo::bm_font_rgb_565},
    {"tp_back_rgb", &TDisplayInfo::tp_back_rgb_565},
    {"tp_font_rgb", &TDisplayInfo::tp_font_rgb_565},
    {"tp_mode", &TDisplayInfo::tp_mode},
    {"main_str", &TDisplayInfo::main_str},
    {"into_lun_bo", &TDisplayInfo::into_lun_bo},
    {"lun_time", &TDisplayInfo::lun_time},
};
static_assert(std::size(kMembers) == kSettingsMemberCount);

// Rows in the order of SettingsValue::Kind.
constexpr const char* kKindNames[] = {"a number", "a number",  "a string", "a boolean",
                                      "null",     "an object", "an array"};

// Shows at most the first 40 characters of a number in a message.
std::string Shortened(const std::string& s) {
  constexpr size_t kMax = 40;
  return s.size() <= kMax ? s : s.substr(0, kMax) + "...";
}

std::string EncodeAnsi(const std::string& utf8) {
  if (utf8.empty()) return Bytes();  // an empty text is no bytes, not one 00h
  return TextToCodePage(Utf8ToText(utf8), SystemAnsiCodePage());
}

struct StoreVisitor {
  TDisplayInfo& info;
  const SettingsValue& value;
  const std::string_view name;
  std::string& error;

  std::optional<int32_t> WholeNumber() const {
    if (value.kind == SettingsValue::kInteger && value.integerFits &&
        value.integer >= std::numeric_limits<int32_t>::min() &&
        value.integer <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(value.integer);
    }
    if (value.kind == SettingsValue::kInteger || value.kind == SettingsValue::kFloat) {
      error = "\"" + std::string(name) +
              "\" must be a whole number from -2147483648 to 2147483647, not " +
              Shortened(value.text);
    } else {
      error = "\"" + std::string(name) + "\" must be a number, not " +
              SettingsValueKindName(value.kind);
    }
    return std::nullopt;
  }

  void operator()(uint8_t TDisplayInfo::*field) const {
    if (auto n = WholeNumber()) info.*field = static_cast<uint8_t>(static_cast<uint32_t>(*n));
  }
  void operator()(uint16_t TDisplayInfo::*field) const {
    if (auto n = WholeNumber()) info.*field = static_cast<uint16_t>(static_cast<uint32_t>(*n));
  }
  void operator()(TColor TDisplayInfo::*field) const {
    if (auto n = WholeNumber()) info.*field = *n;
  }
  void operator()(Bytes TDisplayInfo::*field) const {
    if (value.kind == SettingsValue::kString || value.kind == SettingsValue::kInteger ||
        value.kind == SettingsValue::kFloat) {
      info.*field = EncodeAnsi(value.text);
    } else {
      error = "\"" + std::string(name) + "\" must be a string, not " +
              SettingsValueKindName(value.kind);
    }
  }
};

}  // namespace

SettingsValue SettingsValueOfKind(SettingsValue::Kind kind) {
  return SettingsValue{kind, 0, true, std::string()};
}

const char* SettingsValueKindName(SettingsValue::Kind kind) { return kKindNames[kind]; }

std::optional<size_t> FindSettingsMember(std::string_view name) {
  const auto [first, last] = BlankTrimmedRange(name);
  const std::string_view trimmed = name.substr(first, last - first);
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    if (kMembers[i].name == trimmed) return i;
  }
  return std::nullopt;
}

std::vector<std::string_view> SettingsMemberNames() {
  std::vector<std::string_view> names;
  for (const MemberDef& def : kMembers) names.push_back(def.name);
  return names;
}

std::string StoreSettingsMember(size_t member, const SettingsValue& value, TDisplayInfo& info) {
  std::string error;
  const MemberDef& def = kMembers[member];
  std::visit(StoreVisitor{info, value, def.name, error}, def.field);
  return error;
}

}  // namespace lumora
