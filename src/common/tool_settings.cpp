/*
 * Loads the tool's settings from a JSON file and writes the glyph members back to it. Loading runs
 * one reader per known member over a set of defaults; a reader returns an empty string on success
 * or a reason on failure, and the first reason in reading order is the one reported. The values
 * are gathered in a separate object, so the caller gets either a fully checked set or the plain
 * defaults. Saving puts the present file through the same checks, then edits the parsed document,
 * so that members no reader knows are kept too.
 */
#include "common/tool_settings.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/file_io.h"
#include "common/hex.h"
#include "common/user_folders.h"

namespace lumora {

namespace {

// The secrets that the tool shares with the display it authenticates (and with
// lumora-sim, which plays the display). They live here and nowhere else; a site
// with other displays puts its own values in lumora.json.
constexpr const char* kDefaultServiceCode = "2950375";
constexpr const char* kDefaultChallengeKey = "q7#Lv2pX@e9tRz!K";
constexpr const char* kDefaultAnswerKey = "Hn4$kD8m%Js3^bYw";
constexpr uint8_t kDefaultIv[16] = {0x3A, 0x91, 0x5C, 0x07, 0xE2, 0x4B, 0xD8, 0x16,
                                    0x6F, 0xA0, 0x29, 0xC3, 0x75, 0x0E, 0xB4, 0x58};

// Bounds beyond which a pause or time-out can only be a typing mistake.
constexpr int kMaxWatchPauseMs = 10'000;
constexpr int kMaxReplyTimeoutMs = 3'600'000;

// Counts bytes, not characters: a letter outside ASCII takes several bytes in UTF-8, none of them
// in the range 20h to 7Eh, so it is refused.
bool IsKeyText(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// An empty string passes, so callers check the length as well.
bool IsHexText(const std::string& s) {
  for (char c : s) {
    const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!digit) return false;
  }
  return true;
}

// Each reader checks one member; on a bad value it returns the reason (which
// never quotes the value: keys are secrets), else an empty text.
std::string ReadText(const nlohmann::json& doc, const char* name, std::string& out) {
  const auto it = doc.find(name);
  // An absent member is no error and leaves out untouched, which is how the default stays in
  // force.
  if (it == doc.end()) return {};
  if (!it->is_string()) return std::string("\"") + name + "\" must be a text";
  out = it->get<std::string>();
  return {};
}

std::string ReadKey(const nlohmann::json& doc, const char* name, std::string& out) {
  // Starts from the present value, so when the member is absent the default itself goes through
  // the check below. A default key must therefore be valid too, or every file without that member
  // would be refused.
  std::string value = out;
  if (std::string reason = ReadText(doc, name, value); !reason.empty()) return reason;
  if (!IsKeyText(value)) return std::string("\"") + name + "\" must be 16 printable characters";
  out = value;
  return {};
}

std::string ReadIv(const nlohmann::json& doc, Bytes& out) {
  std::string value;
  // Without this early return an absent member would leave value empty and fail the length check
  // below.
  if (!doc.contains("iv")) return {};
  if (std::string reason = ReadText(doc, "iv", value); !reason.empty()) return reason;
  if (value.size() != 32 || !IsHexText(value)) return "\"iv\" must be 32 hex digits";
  out = HexToBytes(value);
  return {};
}

std::string ReadMs(const nlohmann::json& doc, const char* name, int low, int high, int& out) {
  const auto it = doc.find(name);
  if (it == doc.end()) return {};
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  // A number written with a fraction, even 50.0, is a floating-point value in JSON and is refused
  // here.
  if (!it->is_number_integer()) {
    return std::string("\"") + name + "\" must be a whole number of milliseconds (" + range + ")";
  }
  // Read as 64 bits so that the range is checked before narrowing to int: 4294967346 is refused
  // instead of turning into 50.
  const int64_t value = it->get<int64_t>();
  if (value < low || value > high) {
    return std::string("\"") + name + "\" must be " + range + " milliseconds";
  }
  out = static_cast<int>(value);
  return {};
}

// One character of UTF-8: a lead byte and as many continuation bytes as it
// announces.
bool IsOneCharacter(const std::string& s) {
  if (s.empty()) return false;
  const auto lead = static_cast<unsigned char>(s[0]);
  // The lead byte's top bits give the length: for "₽" (E2 82 BD), E2 >> 4 is Eh, so three bytes
  // are expected. A continuation byte in first place gives 0 and is refused.
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  if (length == 0 || s.size() != length) return false;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

std::string ReadGlyphs(const nlohmann::json& doc, GlyphCells& out) {
  const auto it = doc.find("glyphs");
  if (it == doc.end()) return {};
  const std::string shape =
      "\"glyphs\" must map code pages to signs and cells, as {\"CP866\": {\"\u20BD\": \"FF\"}}";
  if (!it->is_object()) return shape;
  // Filled apart from out, so a bad entry halfway leaves the caller's glyphs as they were. A page
  // without signs gets no entry.
  GlyphCells read;
  for (const auto& [page, signs] : it->items()) {
    if (!signs.is_object()) return shape;
    for (const auto& [sign, cell] : signs.items()) {
      if (!IsOneCharacter(sign) || !cell.is_string()) return shape;
      const std::string hex = cell.get<std::string>();
      // The length and digit checks come first, so HexToInt sees just two hex digits. "1F" is
      // refused as below 20h; "FF" gives 255.
      if (hex.size() != 2 || !IsHexText(hex) || HexToInt(hex) < 0x20) {
        return "\"glyphs\": the cell of \"" + sign + "\" in " + page +
               " must be two hex digits from 20 to FF";
      }
      read[page][sign] = static_cast<uint8_t>(HexToInt(hex));
    }
  }
  out = std::move(read);
  return {};
}

// The hex text of member of an image as exactly size bytes; empty when it is
// not that.
Bytes ImageDots(const nlohmann::json& image, const char* member, size_t size) {
  const auto it = image.find(member);
  if (it == image.end() || !it->is_string()) return {};
  const std::string hex = it->get<std::string>();
  return hex.size() == 2 * size && IsHexText(hex) ? HexToBytes(hex) : Bytes();
}

std::string ReadGlyphImages(const nlohmann::json& doc, GlyphImages& out) {
  const auto it = doc.find("glyph_images");
  if (it == doc.end()) return {};
  const std::string shape =
      "\"glyph_images\" must map signs to their dots, as {\"₽\": {\"large\": 800 hex digits, "
      "\"mini\": 288 hex digits}}";
  if (!it->is_object()) return shape;
  GlyphImages read;
  for (const auto& [sign, image] : it->items()) {
    if (!IsOneCharacter(sign) || !image.is_object()) return shape;
    // Two hex digits make a byte, hence 800 digits for large and 288 for mini. Both must be
    // present: a missing or malformed one comes back empty and refuses the whole member.
    GlyphImage dots{ImageDots(image, "large", 400), ImageDots(image, "mini", 144)};
    if (dots.large.empty() || dots.mini.empty()) return shape;
    read[sign] = std::move(dots);
  }
  out = std::move(read);
  return {};
}

std::string ReadAll(const nlohmann::json& doc, ToolSettings& s) {
  if (!doc.is_object()) return "the settings must be a JSON object";
  // The braced list runs all the readers, left to right, before the loop looks at the first
  // reason. After a failure s may thus hold a mix of new and old values, so callers pass an object
  // they can throw away.
  for (std::string reason :
       {ReadText(doc, "service_code", s.service_code),
        ReadKey(doc, "challenge_key", s.challenge_key), ReadKey(doc, "answer_key", s.answer_key),
        ReadIv(doc, s.iv), ReadMs(doc, "watch_pause_ms", 0, kMaxWatchPauseMs, s.watch_pause_ms),
        ReadMs(doc, "reply_timeout_ms", 1, kMaxReplyTimeoutMs, s.reply_timeout_ms),
        ReadGlyphs(doc, s.glyphs), ReadGlyphImages(doc, s.glyph_images)}) {
    if (!reason.empty()) return reason;
  }
  return {};
}

}  // namespace

ToolSettings DefaultToolSettings() {
  ToolSettings s;
  s.service_code = kDefaultServiceCode;
  s.challenge_key = kDefaultChallengeKey;
  s.answer_key = kDefaultAnswerKey;
  // The length is given because the array is raw bytes without a terminator.
  s.iv.assign(reinterpret_cast<const char*>(kDefaultIv), sizeof kDefaultIv);
  s.watch_pause_ms = 50;
  s.reply_timeout_ms = 10000;
  return s;
}

std::string DefaultToolSettingsPath() {
#ifdef _WIN32
  const char* appData = std::getenv("APPDATA");
  const std::string base = appData && *appData ? appData : ".";
  return base + "\\Lumora\\lumora.json";
#else
  // An XDG folder must be absolute to count; a relative one is ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/lumora/lumora.json";
  return UserHomeFolder() + "/.config/lumora/lumora.json";
#endif
}

bool LoadToolSettings(const std::string& path, ToolSettings& settings, std::string& err) {
  settings = DefaultToolSettings();
  std::error_code ec;
  // When the look-up itself fails, ec is set and the code goes on to the read, so that the trouble
  // isn't taken for a missing file.
  if (!std::filesystem::exists(path, ec) && !ec) return true;  // no file: the defaults hold
  Bytes text;
  std::string cannotRead;
  if (!ReadUserFile(path, kMaxToolSettingsFileSize, text, cannotRead)) {
    err = path + ": " + cannotRead;
    return false;
  }
  // The last argument turns parse exceptions off; a syntax error gives a discarded value instead,
  // tested below.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  std::string reason;
  if (doc.is_discarded()) {
    reason = text.empty() ? "the file is empty" : "not a valid JSON text";
  } else {
    ToolSettings read = DefaultToolSettings();
    reason = ReadAll(doc, read);
    if (reason.empty()) {
      settings = read;
      return true;
    }
  }
  // A half-valid file is not trusted in part: every value stays at its default.
  err = path + ": " + reason;
  return false;
}

}  // namespace lumora

namespace lumora {

bool SaveToolSettingsGlyphs(const std::string& path, const GlyphCells& glyphs,
                            const GlyphImages& images, std::string& err) {
  nlohmann::json doc = nlohmann::json::object();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    Bytes text;
    std::string cannotRead;
    if (!ReadUserFile(path, kMaxToolSettingsFileSize, text, cannotRead)) {
      err = path + ": " + cannotRead;
      return false;
    }
    doc = nlohmann::json::parse(text, nullptr, false);
    ToolSettings check = DefaultToolSettings();
    // The values read into check are not used; the call serves to validate. It also proves that
    // doc is an object, which the erase and member assignments below rely on.
    if (doc.is_discarded() || !ReadAll(doc, check).empty()) {
      err = path + ": not a valid tool settings file; it was left as it is";
      return false;
    }
  }
  if (glyphs.empty()) {
    doc.erase("glyphs");
  } else {
    nlohmann::json member = nlohmann::json::object();
    for (const auto& [page, signs] : glyphs) {
      // Two digits keep the form that ReadGlyphs demands: cell 255 is written as "FF". Indexing
      // creates the page's object at its first sign, so a page without signs isn't written.
      for (const auto& [sign, cell] : signs) member[page][sign] = IntToHexDigits(cell, 2);
    }
    doc["glyphs"] = member;
  }
  if (images.empty()) {
    // Erasing a member that isn't there does nothing, so a new document passes through here as
    // well.
    doc.erase("glyph_images");
  } else {
    nlohmann::json member = nlohmann::json::object();
    for (const auto& [sign, image] : images) {
      member[sign] = {{"large", BytesToHex(image.large)}, {"mini", BytesToHex(image.mini)}};
    }
    doc["glyph_images"] = member;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder and needs none made. The result in ec isn't looked at;
  // the caller learns the outcome from the write that follows.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  return WriteFileAtomic(path, doc.dump(2) + "\n", err);
}

}  // namespace lumora
