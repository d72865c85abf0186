#include "settings/settings_json.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "common/codepage.h"
#include "settings/display_info_sync.h"
#include "settings/settings_controls.h"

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

// Positions of the first and past the last character that is neither a blank
// nor a control character.
template <typename String>
std::pair<size_t, size_t> TrimmedRange(const String& s) {
  auto blank = [](auto c) { return static_cast<uint32_t>(c) <= ' '; };
  size_t first = 0;
  size_t last = s.size();
  while (first < last &&
         blank(static_cast<std::make_unsigned_t<typename String::value_type>>(s[first]))) {
    ++first;
  }
  while (last > first &&
         blank(static_cast<std::make_unsigned_t<typename String::value_type>>(s[last - 1]))) {
    --last;
  }
  return {first, last};
}

// Member names lose blanks and control characters at both ends.
const MemberDef* FindMember(const std::string& name) {
  const auto [first, last] = TrimmedRange(name);
  const std::string_view trimmed = std::string_view(name).substr(first, last - first);
  for (const MemberDef& def : kMembers) {
    if (def.name == trimmed) return &def;
  }
  return nullptr;
}

// A member's value as the reader met it: any JSON value, of which only
// numbers and strings carry more than their kind.
struct MemberValue {
  enum Kind { kInteger, kFloat, kString, kBoolean, kNull, kObject, kArray } kind;
  int64_t integer = 0;  // kInteger, when it fits in 64 bits signed
  bool integerFits = true;
  std::string text;  // the number's digits or the string's characters (UTF-8)
};

MemberValue OfKind(MemberValue::Kind kind) { return MemberValue{kind, 0, true, std::string()}; }

// Rows in the order of MemberValue::Kind.
constexpr const char* kKindNames[] = {"a number", "a number",  "a string", "a boolean",
                                      "null",     "an object", "an array"};

const char* KindName(MemberValue::Kind kind) { return kKindNames[kind]; }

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
  const MemberValue& value;
  const std::string_view name;
  std::string& error;

  std::optional<int32_t> WholeNumber() const {
    if (value.kind == MemberValue::kInteger && value.integerFits &&
        value.integer >= std::numeric_limits<int32_t>::min() &&
        value.integer <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(value.integer);
    }
    if (value.kind == MemberValue::kInteger || value.kind == MemberValue::kFloat) {
      error = "\"" + std::string(name) +
              "\" must be a whole number from -2147483648 to 2147483647, not " +
              Shortened(value.text);
    } else {
      error = "\"" + std::string(name) + "\" must be a number, not " + KindName(value.kind);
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
    if (value.kind == MemberValue::kString || value.kind == MemberValue::kInteger ||
        value.kind == MemberValue::kFloat) {
      info.*field = EncodeAnsi(value.text);
    } else {
      error = "\"" + std::string(name) + "\" must be a string, not " + KindName(value.kind);
    }
  }
};

// Reads a settings text event by event into a copy of the record, so that a
// faulty member leaves the caller's record untouched, and nested values are
// never built (only their kind matters).
class SettingsReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit SettingsReader(const TDisplayInfo& start) : staged_(start) {}

  bool null() override { return Scalar(OfKind(MemberValue::kNull)); }
  bool boolean(bool) override { return Scalar(OfKind(MemberValue::kBoolean)); }
  bool number_integer(number_integer_t val) override {
    return Scalar({MemberValue::kInteger, val, true, std::to_string(val)});
  }
  bool number_unsigned(number_unsigned_t val) override {
    const bool fits = val <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return Scalar(
        {MemberValue::kInteger, fits ? static_cast<int64_t>(val) : 0, fits, std::to_string(val)});
  }
  bool number_float(number_float_t, const string_t& s) override {
    return Scalar({MemberValue::kFloat, 0, false, s});
  }
  bool string(string_t& val) override {
    // Only a known member's text is copied; other strings just count as one.
    if (depth_ != 1 || member_ == nullptr) return Scalar(OfKind(MemberValue::kString));
    return Scalar({MemberValue::kString, 0, true, val});
  }
  bool binary(binary_t&) override { return true; }

  bool start_object(std::size_t) override { return Open(MemberValue::kObject); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(MemberValue::kArray); }
  bool end_array() override { return Close(); }
  bool key(string_t& val) override {
    if (depth_ != 1) return true;
    member_ = FindMember(val);
    if (member_ == nullptr) {
      NoteUnknown(val);
    } else {
      seen_[static_cast<size_t>(member_ - std::begin(kMembers))] = true;
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    parsePosition_ = position;
    parseMessage_ = e.what();
    return false;
  }

  // The reason the text cannot be stored (empty when it can).
  const std::string& error() const { return error_; }
  const TDisplayInfo& staged() const { return staged_; }
  // Where the parser stopped (bytes of UTF-8 it read) and why.
  size_t parsePosition() const { return parsePosition_; }
  const std::string& parseMessage() const { return parseMessage_; }
  // The first kNamedUnknownMembers member names of the text the format does
  // not know, each once, and how many other names it does not know.
  const std::vector<std::string>& unknown() const { return unknown_; }
  size_t unknownLeftOut() const { return unknownHashes_.size() - unknown_.size(); }
  bool Seen(std::string_view name) const {
    for (size_t i = 0; i < std::size(kMembers); ++i) {
      if (kMembers[i].name == name) return seen_[i];
    }
    return false;
  }

 private:
  bool Scalar(const MemberValue& value) {
    if (depth_ == 0) NotAnObject(value.kind);
    if (depth_ == 1) Store(value);
    return true;
  }
  bool Open(MemberValue::Kind kind) {
    if (depth_ == 0 && kind != MemberValue::kObject) NotAnObject(kind);
    if (depth_ == 1) Store(OfKind(kind));
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }
  // Each name costs the same whatever came before it: a hand-made file of
  // millions of unknown members is read in a time linear in its length. The
  // names are told apart by their hashes (a clash only lowers a count in a
  // warning) so that they need not be kept.
  void NoteUnknown(const std::string& name) {
    if (!unknownHashes_.insert(std::hash<std::string>{}(name)).second) return;
    if (unknown_.size() < kNamedUnknownMembers) unknown_.push_back(name);
  }
  void NotAnObject(MemberValue::Kind kind) {
    error_ = std::string("the settings text is ") + KindName(kind) + ", not a JSON object";
  }
  void Store(const MemberValue& value) {
    if (member_ == nullptr) return;
    std::string error;
    std::visit(StoreVisitor{staged_, value, member_->name, error}, member_->field);
    // The first fault is the one reported.
    if (error_.empty()) error_ = error;
  }

  TDisplayInfo staged_;
  const MemberDef* member_ = nullptr;
  int depth_ = 0;
  std::string error_;
  size_t parsePosition_ = 0;
  std::string parseMessage_;
  std::vector<std::string> unknown_;
  std::unordered_set<size_t> unknownHashes_;
  std::array<bool, std::size(kMembers)> seen_{};
};

// Bytes one UTF-16 unit takes in UTF-8 (a surrogate pair's four go to its
// first unit).
size_t Utf8Length(char16_t unit) {
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  if (unit >= 0xD800 && unit <= 0xDBFF) return 4;
  if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;
  return 3;
}

// Line and column (1-based, characters) in text of the character where a
// parser that started at first had read parserBytes bytes of UTF-8: the last
// one it read, or the place just past the end when it ran out of text.
std::pair<int, int> PlaceInText(const Text& text, size_t first, size_t parserBytes) {
  size_t consumed = 0;
  size_t at = first;
  while (at < text.size()) {
    consumed += Utf8Length(text[at]);
    if (consumed >= parserBytes) break;
    ++at;
  }
  at = std::min(at, text.size());
  const auto line =
      1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), u'\n');
  const size_t lineStart = at == 0 ? 0 : text.rfind(u'\n', at - 1);
  const size_t column = lineStart == Text::npos || at == 0 ? at + 1 : at - lineStart;
  return {static_cast<int>(line), static_cast<int>(column)};
}

// The names of the members the reader knows, for the hints about unknown ones.
std::vector<std::string_view> KnownMemberNames() {
  std::vector<std::string_view> names;
  for (const MemberDef& def : kMembers) names.push_back(def.name);
  return names;
}

// What a reader is told about the members the format does not know: the
// first few by name, then how many more.
std::vector<std::string> UnknownMemberWarnings(const SettingsReader& reader) {
  std::vector<std::string> warnings;
  for (const std::string& name : reader.unknown()) {
    warnings.push_back(UnknownMemberWarning(name, KnownMemberNames()));
  }
  if (reader.unknownLeftOut() > 0)
    warnings.push_back(UnknownMembersLeftOut(reader.unknownLeftOut()));
  return warnings;
}

// The record the text leaves, with the welcome lines it gave cut to the
// display's lines: the settings block has no separators, so a longer line 1
// would move every field behind it. warnings gets what the display will not
// take as written.
TDisplayInfo FittedRecord(const SettingsReader& reader, std::vector<std::string>& warnings) {
  TDisplayInfo info = reader.staged();
  const struct {
    std::string_view member;
    Bytes TDisplayInfo::*field;
    int lineNumber;
    int limit;
  } lines[] = {{"wel_mess1", &TDisplayInfo::wel_mess1, 1, kLine1MaxLength},
               {"wel_mess2", &TDisplayInfo::wel_mess2, 2, kLine2MaxLength}};
  for (const auto& line : lines) {
    if (!reader.Seen(line.member)) continue;
    Bytes& bytes = info.*line.field;
    for (std::string& w : WelcomeLineWarnings(line.member, line.lineNumber, bytes, line.limit)) {
      warnings.push_back(std::move(w));
    }
    if (bytes.size() > static_cast<size_t>(line.limit))
      bytes.resize(static_cast<size_t>(line.limit));
  }
  return info;
}

// A back_light that none of the brightness items is saved as loads as one of
// them all the same; the reader is told which.
void NoteBackLight(const SettingsReader& reader, std::vector<std::string>& warnings) {
  const uint8_t backLight = reader.staged().back_light;
  if (!reader.Seen("back_light") || IsBackLightCode(backLight)) return;
  const uint8_t level = BackLightSetOfBackLight(backLight);
  warnings.push_back("\"back_light\" " + std::to_string(backLight) +
                     " is no brightness the display knows (6, 5, 4 and 3 are 20%, 40%, 60% "
                     "and 100%): it loads as " +
                     std::string(BrightnessItems[static_cast<size_t>(level - 1)]));
}

// Characters of ANSI bytes, decoded a chunk at a time as the parser asks for
// them: the parser stops at the first fault, so a large file of noise costs
// only its first chunk. The ANSI code page is a single-byte one, so a chunk
// boundary never splits a character.
class AnsiCharIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char16_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const char16_t*;
  using reference = const char16_t&;

  AnsiCharIterator() = default;  // the end
  AnsiCharIterator(const Bytes& data, size_t first, size_t last, int codePage)
      : data_(&data), next_(first), last_(last), codePage_(codePage) {
    LoadChunk();
  }

  reference operator*() const { return chunk_[index_]; }
  AnsiCharIterator& operator++() {
    if (++index_ == chunk_.size()) LoadChunk();
    return *this;
  }
  AnsiCharIterator operator++(int) {
    AnsiCharIterator before = *this;
    ++*this;
    return before;
  }
  // Only "at the end or not" is compared: the parser compares with the end.
  bool operator==(const AnsiCharIterator& other) const { return AtEnd() == other.AtEnd(); }

 private:
  static constexpr size_t kChunk = 64 * 1024;

  bool AtEnd() const { return index_ >= chunk_.size(); }
  void LoadChunk() {
    index_ = 0;
    chunk_.clear();
    if (data_ == nullptr || next_ >= last_) return;
    const size_t count = std::min(kChunk, last_ - next_);
    chunk_ = CodePageToText(data_->substr(next_, count), codePage_);
    next_ += count;
  }

  const Bytes* data_ = nullptr;
  size_t next_ = 0;
  size_t last_ = 0;
  int codePage_ = 0;
  Text chunk_;
  size_t index_ = 0;
};

// Checks the whole (trimmed) text, then stores it and shows it, or reports
// why not. placeOf gives line and column of the place where the parser had
// read a number of bytes; notes, when given, get what a person should know.
template <typename CharIterator, typename PlaceOf>
bool ReadSettingsText(CharIterator first, CharIterator last, TDisplayInfo& info,
                      SettingsControls& controls, std::string& ErrStr, SettingsTextNotes* notes,
                      PlaceOf placeOf) {
  SettingsReader reader(info);
  if (first == last) {
    ErrStr = "Parsing failed!";
    if (notes) notes->syntaxError = "no JSON text, only blanks";
    return false;
  }
  if (!nlohmann::json::sax_parse(first, last, &reader)) {
    ErrStr = "Parsing failed!";
    if (notes) {
      const auto [line, column] = placeOf(reader.parsePosition());
      notes->syntaxError = SyntaxErrorAt(line, column, reader.parseMessage());
    }
    return false;
  }
  if (!reader.error().empty()) {
    ErrStr = "Get Settings Failed:" + reader.error();
    return false;
  }
  std::vector<std::string> warnings = UnknownMemberWarnings(reader);
  info = FittedRecord(reader, warnings);
  NoteBackLight(reader, warnings);
  if (notes) notes->warnings = std::move(warnings);
  ShowDisplayInfo(info, controls);
  ErrStr = "OK";
  return true;
}

// Both forms of a settings text: an empty one is refused, the blanks and
// control characters around the object are passed over, read takes the rest.
template <typename String, typename Read>
bool ReadTrimmed(const String& text, std::string& ErrStr, Read read) {
  if (text.empty()) {
    ErrStr = "Get Settings Error!";
    return false;
  }
  const auto [first, last] = TrimmedRange(text);
  return read(first, last);
}

}  // namespace

Text GetDefaultSettings() {
  return u"{\"temp1\":0,\n"
         u"\"Baud_Rate\":0,\n"
         u"\"temp2\":0,\n"
         u"\"Char_No\":0,\n"
         u"\"Expand_Char_No\":0,\n"
         u"\"Comm_No\":255,\n"
         u"\"wel_mess1\":\"*** VFD DISPLAY *** \",\n"
         u"\"wel_mess2\":\"**HAVE A NICE DAY AND THANK YOU**\",\n"
         u"\"font_Foreground_color\":2047,\n"
         u"\"font_Background_color\":0,\n"
         u"\"back_light\":5,\n"
         u"\"pic_reg\":0,\n"
         u"\"line_mode\":1,\n"
         u"\"bm_back_rgb\":65535,\n"
         u"\"bm_font_rgb\":31,\n"
         u"\"tp_back_rgb\":31,\n"
         u"\"tp_font_rgb\":65535,\n"
         u"\"tp_mode\":10,\n"
         u"\"main_str\":\"*** TFT DISPLAY  ***  HAVE A NICE DAY!  "
         u"*** TFT DISPLAY  ***  HAVE A NICE DAY!  \",\n"
         u"\"into_lun_bo\":0,\n"
         u"\"lun_time\":1\n"
         u"}";
}

bool ExpSettingsJSON(const Text& JSONStr, TDisplayInfo& info, SettingsControls& controls,
                     std::string& ErrStr, SettingsTextNotes* notes) {
  return ReadTrimmed(JSONStr, ErrStr, [&](size_t first, size_t last) {
    return ReadSettingsText(JSONStr.begin() + static_cast<std::ptrdiff_t>(first),
                            JSONStr.begin() + static_cast<std::ptrdiff_t>(last), info, controls,
                            ErrStr, notes,
                            [&](size_t read) { return PlaceInText(JSONStr, first, read); });
  });
}

// Blanks and control characters are the bytes 00h..20h in the ANSI code page.
// Editors on Windows may put a byte-order mark before the text: the one of
// UTF-8 (Notepad's "UTF-8 with BOM") is passed over, as the text after it
// reads as before; UTF-16 ("Unicode") is no ANSI text at all.
bool ExpSettingsJSONAnsi(const Bytes& ansiText, TDisplayInfo& info, SettingsControls& controls,
                         std::string& ErrStr, SettingsTextNotes* notes) {
  const std::string_view whole(ansiText);
  if (whole.starts_with("\xFF\xFE") || whole.starts_with("\xFE\xFF")) {
    ErrStr = "Parsing failed!";
    if (notes) {
      notes->syntaxError =
          "the file is UTF-16 text (it starts with a UTF-16 byte-order mark), not ANSI text: "
          "save it as ANSI";
    }
    return false;
  }
  const size_t skip = whole.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  return ReadTrimmed(whole.substr(skip), ErrStr, [&](size_t first, size_t last) {
    // Only the part the parser read is decoded to place its error: one
    // character a byte, and at least one byte of UTF-8 each.
    const auto placeOf = [&](size_t read) {
      const Text prefix =
          CodePageToText(ansiText.substr(skip, std::min(last, first + read)), SystemAnsiCodePage());
      return PlaceInText(prefix, first, read);
    };
    return ReadSettingsText(
        AnsiCharIterator(ansiText, skip + first, skip + last, SystemAnsiCodePage()),
        AnsiCharIterator(), info, controls, ErrStr, notes, placeOf);
  });
}

bool LoadDefaultSettings(TDisplayInfo& info, SettingsControls& controls) {
  std::string err;
  return ExpSettingsJSON(GetDefaultSettings(), info, controls, err);
}

}  // namespace lumora
