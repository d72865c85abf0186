#include "rollout/profile_reader.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "common/bytes.h"
#include "common/display_text.h"
#include "common/file_io.h"
#include "common/hex.h"
#include "common/signs_in_force.h"
#include "common/string_list.h"
#include "download/font_signs.h"
#include "rollout/profile_reading.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

constexpr const char* kFormatMember = "lumora_profile";

// The members of a profile, in the order they are read: the settings block
// before the character set and brightness that go into it, and those before
// the welcome lines whose code page follows them; the signs put into code
// pages before the welcome lines that show them and the font sets that
// carry them.
using MemberReader = OpResult (*)(ProfileReading&);
struct ProfileMember {
  const char* name;
  MemberReader read;  // nullptr: read in place
};
constexpr ProfileMember kMembers[] = {
    {kFormatMember, nullptr},       {"description", nullptr},
    {"model", ReadModelMember},     {"settings", ReadSettingsMember},
    {"charset", ReadCharsetMember}, {"brightness", ReadBrightnessMember},
    {"glyphs", ReadGlyphsMember},   {"welcome", ReadWelcomeMember},
    {"fonts", ReadFontsMember},     {"firmware", ReadFirmwareMember},
};

std::vector<std::string> MemberNames() {
  std::vector<std::string> names;
  for (const ProfileMember& member : kMembers) names.emplace_back(member.name);
  return names;
}

bool IsMember(const std::string& name) {
  for (const ProfileMember& member : kMembers) {
    if (name == member.name) return true;
  }
  return false;
}

// The file as UTF-8 text: a UTF-8 byte-order mark is passed over, UTF-16
// is refused before the parser calls it no JSON.
OpResult ReadProfileText(const std::string& path, std::string& text) {
  Bytes data;
  std::string reason;
  if (!ReadUserFile(path, kMaxProfileSize, data, reason)) {
    return OpResult::Failure("cannot read profile " + path + ": " + reason);
  }
  const std::string_view whole(data);
  if (whole.starts_with("\xFF\xFE") || whole.starts_with("\xFE\xFF")) {
    return OpResult::Failure(path +
                             ": the file is UTF-16 text (it starts with a UTF-16 byte-order "
                             "mark): save it as UTF-8");
  }
  text = std::string(whole.substr(whole.starts_with("\xEF\xBB\xBF") ? 3 : 0));
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    return OpResult::Failure(path + ": the file is empty");
  }
  return OpResult::Success();
}

OpResult ReadFormat(const ProfileReading& reading) {
  const nlohmann::ordered_json* format = reading.Member("", kFormatMember);
  const std::string reads = "this tool reads version " + std::to_string(kProfileFormat);
  if (format == nullptr) {
    return reading.Fault(
        "", std::string("no \"") + kFormatMember + "\" member: this is no Lumora profile (" +
                reads + ", written \"lumora_profile\": " + std::to_string(kProfileFormat) + ")");
  }
  const std::string pointer = MemberPointer("", kFormatMember);
  if (!format->is_number_integer() || format->get<int64_t>() != kProfileFormat) {
    return reading.Fault(pointer,
                         "profile version " + format->dump() + " is not read here: " + reads);
  }
  return OpResult::Success();
}

// The sets that carry the profile's signs are written, whatever "fonts" says.
void AddSetsOfGlyphs(Profile& profile) {
  if (profile.fonts == ProfileFonts::kAll) return;
  for (const auto& [page, signs] : profile.glyphs) {
    const int32_t row = FindCodePageByName(page);
    if (row < 0) continue;
    for (const int set : FontRowsOfCodePage(CodePages[static_cast<size_t>(row)].CodePageName)) {
      if (std::find(profile.fontRows.begin(), profile.fontRows.end(), set) ==
          profile.fontRows.end()) {
        profile.fontRows.push_back(set);
      }
    }
    profile.fonts = ProfileFonts::kList;
  }
}

// The signs in force while a profile is read, given back when it is read:
// its welcome lines convert with its own signs, and nothing else sees them.
class SignsInForceWhileReading {
 public:
  SignsInForceWhileReading() : before_(AllSignsInForce()) {}
  ~SignsInForceWhileReading() { SetSignsInForce(before_); }
  SignsInForceWhileReading(const SignsInForceWhileReading&) = delete;
  SignsInForceWhileReading& operator=(const SignsInForceWhileReading&) = delete;

 private:
  SignsByCodePage before_;
};

OpResult ReadMembers(ProfileReading& reading) {
  const nlohmann::ordered_json& root = reading.json.value;
  if (!root.is_object()) return reading.Fault("", "a profile is a JSON object ({ ... })");
  if (OpResult format = ReadFormat(reading); !format) return format;
  // A member the tool does not know is refused, not skipped: a misspelt
  // "brightnes" would leave the step out of every display of the fleet.
  for (const auto& [name, value] : root.items()) {
    if (!IsMember(name)) {
      return reading.Fault(
          MemberPointer("", name),
          "unknown member \"" + name + "\"; a profile's members are " + JoinStrings(MemberNames()));
    }
  }
  if (OpResult read = ReadStringMember(reading, "", "description", reading.profile.description);
      !read) {
    return read;
  }
  // The description is printed at the head of every plan: a control
  // character (an escape sequence) would act on the technician's terminal.
  if (const std::string control = ControlCharacterIn(reading.profile.description);
      !control.empty()) {
    return reading.Fault(
        MemberPointer("", "description"),
        "\"description\" holds the control character " + control + "; it must be plain text");
  }
  for (const ProfileMember& member : kMembers) {
    if (member.read == nullptr || reading.Member("", member.name) == nullptr) continue;
    if (OpResult read = member.read(reading); !read) return read;
  }
  AddSetsOfGlyphs(reading.profile);
  return SettleSettingsBlock(reading);
}

}  // namespace

std::string ControlCharacterIn(const std::string& text) {
  const Text units = Utf8ToText(text);
  for (const char16_t unit : units) {
    if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) {
      return "U+" + IntToHexDigits(unit, 4);
    }
  }
  return {};
}

// The messages name what the profile holds (an unknown member, a code page,
// a file): a control character among them would act on the terminal.
OpResult ProfileReading::Fault(const std::string& pointer, const std::string& message) const {
  return OpResult::Failure(ControlsEscaped(path + ":" + json.PlaceOf(pointer) + ": " + message));
}

void ProfileReading::Warn(const std::string& pointer, const std::string& message) {
  warnings.push_back(ControlsEscaped(path + ":" + json.PlaceOf(pointer) + ": " + message));
}

std::string ProfileReading::WholePath(const std::string& file) const {
  std::filesystem::path whole(file);
  if (whole.is_relative()) whole = std::filesystem::path(folder) / whole;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(whole, ec);
  return (ec ? whole : absolute).lexically_normal().string();
}

const nlohmann::ordered_json* ProfileReading::Member(const std::string& pointer,
                                                     const std::string& name) const {
  const nlohmann::ordered_json::json_pointer at(pointer);
  if (!json.value.contains(at)) return nullptr;
  const nlohmann::ordered_json& object = json.value.at(at);
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

OpResult CheckObjectMembers(const ProfileReading& reading, const std::string& pointer,
                            const std::vector<std::string>& known) {
  const nlohmann::ordered_json& object =
      reading.json.value.at(nlohmann::ordered_json::json_pointer(pointer));
  const std::string name = pointer.substr(1);
  if (!object.is_object()) {
    return reading.Fault(
        pointer, "\"" + name + "\" must be an object with the members " + JoinStrings(known));
  }
  for (const auto& [member, value] : object.items()) {
    if (IndexOfString(known, member) < 0) {
      return reading.Fault(MemberPointer(pointer, member),
                           "unknown member \"" + member + "\" of \"" + name +
                               "\"; its members are " + JoinStrings(known));
    }
  }
  return OpResult::Success();
}

OpResult ReadStringMember(const ProfileReading& reading, const std::string& pointer,
                          const std::string& name, std::string& text) {
  const nlohmann::ordered_json* value = reading.Member(pointer, name);
  if (value == nullptr) return OpResult::Success();
  if (!value->is_string()) {
    return reading.Fault(MemberPointer(pointer, name), "\"" + name + "\" must be a string");
  }
  text = value->get<std::string>();
  return OpResult::Success();
}

OpResult ReadProfile(const std::string& path, Profile& profile,
                     std::vector<std::string>* warnings) {
  ProfileReading reading;
  reading.path = path;
  reading.folder = std::filesystem::path(path).parent_path().string();
  reading.profile.path = path;
  std::string text;
  if (OpResult read = ReadProfileText(path, text); !read) return read;
  const SignsInForceWhileReading signsGivenBack;
  if (OpResult parsed = ReadPlacedJson(text, reading.json); !parsed) {
    return OpResult::Failure(ControlsEscaped(path + ":" + parsed.error));
  }
  if (OpResult read = ReadMembers(reading); !read) return read;
  profile = std::move(reading.profile);
  if (warnings != nullptr) *warnings = std::move(reading.warnings);
  return OpResult::Success();
}

}  // namespace lumora
