// The members of a profile that name what a command of their own sends:
// the model, the brightness, the character set and code page, the font
// sets and the firmware, each checked as that command checks it.
#include <set>

#include "common/signs_in_force.h"
#include "common/string_list.h"
#include "display/screen_actions.h"
#include "download/chosen_file.h"
#include "download/flash_catalogue.h"
#include "download/font_signs.h"
#include "download/font_store.h"
#include "rollout/profile_reading.h"
#include "settings/brightness_choice.h"
#include "settings/catalogue.h"
#include "transfer/transfer_connection.h"

namespace lumora {
namespace {

// The display reports its version as one byte less 14 (display_commands.h).
constexpr int kHighestFirmwareVersion = 255 - 14;

using Json = nlohmann::ordered_json;

OpResult ReadFontList(ProfileReading& reading, const Json& list) {
  std::set<int> taken;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string pointer = "/fonts/" + std::to_string(i);
    const int row = list[i].is_string() ? FindDownRowAnyCase(list[i].get<std::string>()) : 0;
    if (!IsBuiltInFontSet(row)) {
      return reading.Fault(pointer, "unknown font set " + list[i].dump() +
                                        ": the built-in sets are " +
                                        JoinStrings(BuiltInFontSetNames()));
    }
    if (!taken.insert(row).second) {
      reading.Warn(pointer, "font set " + list[i].dump() + " is named twice; it is written once");
      continue;
    }
    reading.profile.fontRows.push_back(row);
  }
  return OpResult::Success();
}

}  // namespace

OpResult ReadModelMember(ProfileReading& reading) {
  std::string model;
  if (OpResult read = ReadStringMember(reading, "", "model", model); !read) return read;
  if (!IsKnownModel(model)) {
    return reading.Fault("/model", "unknown model \"" + model +
                                       "\": the models this tool writes to are " +
                                       JoinStrings(ModelTable()));
  }
  reading.profile.model = model;
  return OpResult::Success();
}

OpResult ReadBrightnessMember(ProfileReading& reading) {
  const Json& value = *reading.Member("", "brightness");
  int item = -1;
  if (value.is_string()) item = BrightnessItemOf(value.get<std::string>());
  if (value.is_number_integer()) item = BrightnessItemOf(std::to_string(value.get<int64_t>()));
  if (item < 0) {
    return reading.Fault("/brightness", "\"brightness\" is " + value.dump() +
                                            "; it must be one of the percentages " +
                                            JoinStrings(BrightnessPercents()));
  }
  reading.profile.brightnessItem = item;
  reading.controls.rg_brightness = item;
  return OpResult::Success();
}

OpResult ReadCharsetMember(ProfileReading& reading) {
  const std::string at = "/charset";
  if (OpResult members =
          CheckObjectMembers(reading, at, {"interchar", "codepage", "firmware_if_unread"});
      !members) {
    return members;
  }
  std::string interChar;
  std::string codePage;
  std::string ifUnread = "new";
  for (const auto& [name, text] : {std::pair<const char*, std::string*>{"interchar", &interChar},
                                   {"codepage", &codePage},
                                   {"firmware_if_unread", &ifUnread}}) {
    if (OpResult read = ReadStringMember(reading, at, name, *text); !read) return read;
  }
  if (reading.Member(at, "interchar") == nullptr) {
    return reading.Fault(at, "\"charset\" needs \"interchar\", the international character set: " +
                                 InterCharNameList());
  }
  const int interRow = FindInterCharByName(interChar);
  if (interRow < 0) {
    return reading.Fault(at + "/interchar", "unknown character set \"" + interChar +
                                                "\": the character sets are " +
                                                InterCharNameList());
  }
  // As the character-set group does: the set brings its own code page.
  SettingsControls chosen;
  chosen.SelectInterChar(interRow);
  int codePageRow = chosen.rg_Down_CodePage;
  if (!codePage.empty()) {
    codePageRow = FindCodePageByName(codePage);
    if (codePageRow < 0) {
      return reading.Fault(at + "/codepage", "unknown code page \"" + codePage +
                                                 "\": the code pages are " + CodePageNameList());
    }
  }
  if (codePageRow < 0) {
    return reading.Fault(at, "the character set \"" + interChar +
                                 "\" has no code page of its own; name one in \"codepage\"");
  }
  if (ifUnread != "new" && ifUnread != "old") {
    return reading.Fault(at + "/firmware_if_unread",
                         "\"firmware_if_unread\" must be \"new\" (version 30 or later) or "
                         "\"old\" (below 30)");
  }
  reading.profile.charset =
      ProfileCharset{interRow, codePageRow, ifUnread == "new" ? kFirmwareFrom30 : kFirmwareBelow30};
  // The settings block carries the character set and code page too: it must
  // not put back what the charset step set.
  reading.controls.SelectInterChar(interRow);
  reading.controls.SelectCodePage(codePageRow);
  return OpResult::Success();
}

OpResult ReadFontsMember(ProfileReading& reading) {
  const Json& value = *reading.Member("", "fonts");
  if (value.is_array()) {
    reading.profile.fonts = ProfileFonts::kList;
    return ReadFontList(reading, value);
  }
  if (value == "all") {
    reading.profile.fonts = ProfileFonts::kAll;
    return OpResult::Success();
  }
  if (value == "none") {
    reading.profile.fonts = ProfileFonts::kNone;
    return OpResult::Success();
  }
  return reading.Fault("/fonts", "\"fonts\" is " + value.dump() +
                                     "; it must be \"all\", \"none\" or a list of font set names");
}

OpResult ReadGlyphsMember(ProfileReading& reading) {
  const Json& value = *reading.Member("", "glyphs");
  const std::string shape =
      "\"glyphs\" maps code pages to signs and cells, as "
      "{\"CP866\": {\"\u20BD\": \"FF\"}}";
  if (!value.is_object()) return reading.Fault("/glyphs", shape);
  GlyphCells glyphs;
  for (const auto& [page, signs] : value.items()) {
    const std::string pagePointer = MemberPointer("/glyphs", page);
    const int32_t row = FindCodePageByName(page);
    if (row < 0) {
      return reading.Fault(
          pagePointer, "unknown code page \"" + page + "\"; choose one of: " + CodePageNameList());
    }
    if (!signs.is_object()) return reading.Fault(pagePointer, shape);
    const std::string pageName = CodePageDisplayNameUtf8(CodePages[static_cast<size_t>(row)]);
    std::set<uint8_t> taken;
    for (const auto& [sign, cell] : signs.items()) {
      const std::string signPointer = MemberPointer(pagePointer, sign);
      // A number's digits would be taken for hex ones: 81 for the cell 81h.
      if (!cell.is_string()) {
        return reading.Fault(signPointer, "the cell of \"" + sign + "\" is " + cell.dump() +
                                              "; it must be two hex digits in quotes, as \"FF\"");
      }
      uint8_t at = 0;
      const std::string problem = SignPutProblem(row, sign, cell.get<std::string>(), false, at);
      if (!problem.empty()) return reading.Fault(signPointer, problem);
      if (!taken.insert(at).second) {
        return reading.Fault(signPointer,
                             "two signs in cell " + cell.get<std::string>() + " of " + pageName);
      }
      glyphs[pageName][sign] = at;
    }
  }
  reading.profile.glyphs = glyphs;
  SignsByCodePage signs = AllSignsInForce();
  for (auto& [codePage, cells] : SignsByCodePageOf(glyphs)) {
    for (const auto& [sign, cell] : cells) signs[codePage][sign] = cell;
  }
  SetSignsInForce(std::move(signs));
  return OpResult::Success();
}

OpResult ReadFirmwareMember(ProfileReading& reading) {
  const std::string at = "/firmware";
  if (OpResult members = CheckObjectMembers(reading, at, {"file", "version"}); !members) {
    return members;
  }
  const Json* file = reading.Member(at, "file");
  const Json* version = reading.Member(at, "version");
  if (file == nullptr || version == nullptr) {
    return reading.Fault(at,
                         "\"firmware\" needs both \"file\" and \"version\", the version the "
                         "display reports once it runs that file");
  }
  if (!file->is_string() || file->get<std::string>().empty()) {
    return reading.Fault(at + "/file", "\"file\" must be the firmware file's name");
  }
  // The name is shown in the question, the plan and the run's lines.
  if (const std::string control = ControlCharacterIn(file->get<std::string>()); !control.empty()) {
    return reading.Fault(at + "/file", "the firmware file's name holds the control character " +
                                           control + "; it must be plain text");
  }
  if (!version->is_number_integer() || version->get<int64_t>() < 0 ||
      version->get<int64_t>() > kHighestFirmwareVersion) {
    return reading.Fault(at + "/version", "\"version\" is " + version->dump() +
                                              "; it must be a whole number from 0 to " +
                                              std::to_string(kHighestFirmwareVersion));
  }
  const std::string whole = reading.WholePath(file->get<std::string>());
  // Checked now, as "apply" checks it before writing: a missing file found
  // at the first display would stop the rollout at the counter.
  ChosenFile chosen;
  if (const std::string problem = ReadChosenFile({kFirmwareRow}, whole, chosen); !problem.empty()) {
    return reading.Fault(at + "/file", "firmware file: " + problem);
  }
  if (chosen.data.empty())
    return reading.Fault(at + "/file", "firmware file " + whole + " is empty");
  reading.profile.firmware = ProfileFirmware{whole, static_cast<int>(version->get<int64_t>())};
  return OpResult::Success();
}

}  // namespace lumora
