#include "rollout/json_places.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "settings/settings_text_notes.h"
#include "settings/text_place.h"

namespace lumora {
namespace {

// A character iterator that tells how far the parser has read: the parser's
// events carry no place of their own, but each comes right after the
// parser read the token it is about.
class ReachIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  ReachIterator() = default;
  ReachIterator(const char* at, const char* start, size_t* reach)
      : at_(at), start_(start), reach_(reach) {}
  reference operator*() const { return *at_; }
  ReachIterator& operator++() {
    ++at_;
    if (reach_ != nullptr) *reach_ = static_cast<size_t>(at_ - start_);
    return *this;
  }
  ReachIterator operator++(int) {
    ReachIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const ReachIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  const char* start_ = nullptr;
  size_t* reach_ = nullptr;
};

// A profile is three levels deep; a text nested far deeper is no profile,
// and the pointers of its values would grow with the square of its depth.
constexpr size_t kMaxDepth = 32;

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Records where each member's name and each array element begins.
class PlaceRecorder final : public nlohmann::json_sax<nlohmann::ordered_json> {
 public:
  PlaceRecorder(const std::string& text, const size_t& reach, std::map<std::string, size_t>& out)
      : text_(text), reach_(reach), out_(out) {}

  bool null() override { return Literal(4); }
  bool boolean(bool val) override { return Literal(val ? 4 : 5); }
  bool number_integer(number_integer_t) override { return Number(); }
  bool number_unsigned(number_unsigned_t) override { return Number(); }
  bool number_float(number_float_t, const string_t&) override { return Number(); }
  bool string(string_t&) override { return Value(StringStart()); }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    frame.member = MemberPointer(frame.pointer, name);
    out_[frame.member] = StringStart();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    errorBytes_ = position;
    errorMessage_ = error.what();
    return false;
  }

  size_t ErrorBytes() const { return errorBytes_; }
  const std::string& ErrorMessage() const { return errorMessage_; }

 private:
  struct Frame {
    std::string pointer;
    bool object = true;
    size_t next = 0;     // an array's next index
    std::string member;  // an object's member whose value comes next
  };

  // The pointer of the value about to be met.
  std::string NextPointer() {
    if (frames_.empty()) return "";
    Frame& frame = frames_.back();
    if (frame.object) return frame.member;
    return frame.pointer + "/" + std::to_string(frame.next++);
  }
  bool Value(size_t start) {
    const std::string pointer = NextPointer();
    // A member is placed at its name, which key() recorded.
    if (frames_.empty() || !frames_.back().object) out_[pointer] = start;
    return true;
  }
  bool Literal(size_t length) { return Value(reach_ >= length ? reach_ - length : 0); }
  // The parser reads one character past a number unless the text ends there.
  bool Number() {
    size_t at = reach_;
    while (at > 0 && !IsNumberChar(text_[at - 1])) --at;
    while (at > 0 && IsNumberChar(text_[at - 1])) --at;
    return Value(at);
  }
  // The opening quote of the string token the parser has just read: the
  // last quote before it that no backslash escapes.
  size_t StringStart() const {
    size_t at = reach_ >= 2 ? reach_ - 2 : 0;
    while (at > 0) {
      if (text_[at] == '"') {
        size_t backslashes = 0;
        while (at > backslashes && text_[at - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) break;
      }
      --at;
    }
    return at;
  }
  // The bracket the parser has just read (it may have read past it).
  size_t BracketStart(char bracket) const {
    size_t at = std::min(reach_, text_.size());
    while (at > 0 && text_[at - 1] != bracket) --at;
    return at > 0 ? at - 1 : 0;
  }
  bool Open(bool object) {
    const size_t start = BracketStart(object ? '{' : '[');
    if (frames_.size() >= kMaxDepth) {
      errorBytes_ = start + 1;
      errorMessage_ = "the values are nested more than " + std::to_string(kMaxDepth) + " deep";
      return false;
    }
    const std::string pointer = NextPointer();
    if (frames_.empty() || !frames_.back().object) out_[pointer] = start;
    frames_.push_back({pointer, object, 0, ""});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  const std::string& text_;
  const size_t& reach_;
  std::map<std::string, size_t>& out_;
  std::vector<Frame> frames_;
  size_t errorBytes_ = 0;
  std::string errorMessage_;
};

}  // namespace

std::string MemberPointer(const std::string& parent, const std::string& name) {
  std::string escaped;
  for (const char c : name) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return parent + "/" + escaped;
}

std::string PlacedJson::PlaceOf(const std::string& pointer) const {
  const auto found = offsets.find(pointer);
  const size_t offset = found == offsets.end() ? 0 : found->second;
  // PlaceInText names the last character read: the one at offset.
  const auto [line, column] = PlaceInText(Utf8ToText(text), 0, offset + 1);
  return std::to_string(line) + ":" + std::to_string(column);
}

OpResult ReadPlacedJson(const std::string& utf8, PlacedJson& json) {
  json.text = utf8;
  json.offsets.clear();
  size_t reach = 0;
  const char* start = json.text.data();
  const ReachIterator first(start, start, &reach);
  const ReachIterator last(start + json.text.size(), start, nullptr);
  PlaceRecorder recorder(json.text, reach, json.offsets);
  if (!nlohmann::ordered_json::sax_parse(first, last, &recorder)) {
    // The place is counted in characters, where the parser counts bytes.
    const auto [line, column] = PlaceInText(Utf8ToText(json.text), 0, recorder.ErrorBytes());
    // SyntaxErrorAt keeps the parser's reason and puts it after the place,
    // which is written here as file names are followed in messages: 7:5.
    const std::string at = "line " + std::to_string(line) + ", column " + std::to_string(column);
    const std::string why = SyntaxErrorAt(line, column, recorder.ErrorMessage()).substr(at.size());
    return OpResult::Failure(std::to_string(line) + ":" + std::to_string(column) + why);
  }
  json.value = nlohmann::ordered_json::parse(json.text, nullptr, false);
  return OpResult::Success();
}

}  // namespace lumora
