/*
 * Saves a settings record as JSON text in an .ini file and loads such a file into the record and
 * the controls. Saving settles the name, builds the text, encodes it in the system's ANSI code
 * page and writes it; loading checks the size, reads the bytes and passes them to
 * ExpSettingsJSONAnsi. Both report through ErrStr and through a result that carries the message
 * and icon to show.
 */
#include "settings/settings_file.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "common/codepage.h"
#include "common/file_io.h"
#include "common/message_box.h"
#include "settings/settings_json.h"

namespace lumora {

namespace {

#ifdef _WIN32
// The colon ends a drive prefix: in "C:set" the name starts at the s.
constexpr const char* kPathSeparators = "/\\:";
#else
constexpr const char* kPathSeparators = "/";
#endif

// Bytes of the ANSI code page as UTF-8 characters, for the JSON writer.
std::string AnsiToUtf8(const Bytes& data) {
  if (data.empty()) return std::string();  // no bytes: an empty string, not U+0000
  return TextToUtf8(CodePageToText(data, SystemAnsiCodePage()));
}

// Falls back to the path as given when it cannot be made absolute, so the success message still
// names the file.
std::string FullFileName(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

SettingsFileResult Outcome(bool ok, std::string message, int icon, std::string path) {
  return SettingsFileResult{ok, std::move(message), icon, std::move(path), "", {}};
}

}  // namespace

std::string SettleSettingsFileName(const std::string& name) {
  const size_t separator = name.find_last_of(kPathSeparators);
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  // An empty name, or one that ends in a separator, has no last component to extend and comes back
  // unchanged.
  if (nameStart >= name.size()) return name;
  // The last dot may belong to a folder, hence the comparison with nameStart. "a.b/set.txt" has it
  // at 7, past the name's start at 4, and becomes "a.b/set.ini"; "a.b/set" has it at 1 and only
  // gains ".ini"; ".conf" becomes ".conf.ini".
  const size_t dot = name.rfind('.');
  // A dot at the very start of the last component begins the name itself.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? name.substr(0, dot) : name) + ".ini";
}

// The ordered JSON type writes the keys in the order they are assigned here. back_light_set gets
// no key, as ShowDisplayInfo derives it from back_light.
Text BuildSettingsFileText(const TDisplayInfo& info) {
  nlohmann::ordered_json json;
  json["temp1"] = info.temp1;
  json["Baud_Rate"] = info.Baud_Rate;
  json["temp2"] = info.temp2;
  json["Char_No"] = info.Char_No;
  json["Expand_Char_No"] = info.Expand_Char_No;
  json["Comm_No"] = info.Comm_No;
  // The JSON writer throws on invalid UTF-8, so raw welcome bytes cannot go in directly. They are
  // decoded with the same ANSI code page that SaveSettingsFile encodes with; the two must stay the
  // same.
  json["wel_mess1"] = AnsiToUtf8(info.wel_mess1);
  json["wel_mess2"] = AnsiToUtf8(info.wel_mess2);
  json["back_light"] = info.back_light;
  return Utf8ToText(json.dump(4));
}

SettingsFileResult SaveSettingsFile(const std::string& path, const TDisplayInfo& info,
                                    std::string& ErrStr) {
  const std::string fileName = SettleSettingsFileName(path);
  const Bytes data = TextToCodePage(BuildSettingsFileText(info), SystemAnsiCodePage());
  if (!WriteFileAtomic(fileName, data, ErrStr)) {
    return Outcome(false, ErrStr, MB_ICONERROR_OK, fileName);
  }
  ErrStr = "OK";
  const std::string fullName = FullFileName(fileName);
  return Outcome(true, "Save Settings File Success:" + fullName, MB_ICONINFORMATION_OK, fullName);
}

SettingsFileResult LoadSettingsFile(const std::string& path, TDisplayInfo& info,
                                    SettingsControls& controls, std::string& ErrStr) {
  // A settings file is a few hundred bytes; a huge file is refused before it
  // is read into memory.
  std::error_code ec;
  // When the size cannot be read, file_size returns the largest value and sets ec, so ec is tested
  // after the call. A missing file thus goes on to the read below and gets its message there.
  if (std::filesystem::file_size(path, ec) > kMaxSettingsFileSize && !ec) {
    ErrStr =
        "cannot load settings file " + path + ": " + FileReadProblem(path, kMaxSettingsFileSize);
    return Outcome(false, ErrStr, MB_ICONWARNING_OK, path);
  }
  Bytes data;
  std::string reason;
  // The outcome is judged by data alone; reason only tells a failed read from an empty file in the
  // detail.
  ReadUserFile(path, kMaxSettingsFileSize, data, reason);
  if (data.empty()) {
    // Missing, unreadable and empty files read alike.
    ErrStr = "Load Settings Error!";
    SettingsFileResult result = Outcome(false, ErrStr, MB_ICONWARNING_OK, path);
    result.detail = "cannot read " + path + ": " + (reason.empty() ? "the file is empty" : reason);
    return result;
  }
  SettingsTextNotes notes;
  if (!ExpSettingsJSONAnsi(data, info, controls, ErrStr, &notes)) {
    SettingsFileResult result = Outcome(false, ErrStr, MB_ICONWARNING_OK, path);
    if (!notes.syntaxError.empty()) result.detail = path + ", " + notes.syntaxError;
    return result;
  }
  SettingsFileResult result = Outcome(true, "Load Settings Success!", MB_ICONINFORMATION_OK, path);
  // Warnings do not make the load fail; each gets the path in front.
  for (const std::string& warning : notes.warnings)
    result.warnings.push_back(path + ": " + warning);
  return result;
}

}  // namespace lumora
