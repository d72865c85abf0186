#include "settings/settings_sax_reader.h"

#include <functional>
#include <limits>

#include "settings/settings_text_notes.h"

namespace lumora {

bool SettingsTextPass::Seen(std::string_view name) const {
  const std::optional<size_t> member = FindSettingsMember(name);
  return member && seen[*member];
}

SettingsSaxReader::SettingsSaxReader(const TDisplayInfo& start) { pass_.staged = start; }

bool SettingsSaxReader::null() { return Scalar(SettingsValueOfKind(SettingsValue::kNull)); }

bool SettingsSaxReader::boolean(bool) {
  return Scalar(SettingsValueOfKind(SettingsValue::kBoolean));
}

bool SettingsSaxReader::number_integer(number_integer_t val) {
  return Scalar({SettingsValue::kInteger, val, true, std::to_string(val)});
}

bool SettingsSaxReader::number_unsigned(number_unsigned_t val) {
  const bool fits = val <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return Scalar(
      {SettingsValue::kInteger, fits ? static_cast<int64_t>(val) : 0, fits, std::to_string(val)});
}

bool SettingsSaxReader::number_float(number_float_t, const string_t& s) {
  return Scalar({SettingsValue::kFloat, 0, false, s});
}

bool SettingsSaxReader::string(string_t& val) {
  // Only a known member's text is copied; other strings just count as one.
  if (depth_ != 1 || !member_) return Scalar(SettingsValueOfKind(SettingsValue::kString));
  return Scalar({SettingsValue::kString, 0, true, val});
}

bool SettingsSaxReader::binary(binary_t&) { return true; }

bool SettingsSaxReader::start_object(std::size_t) { return Open(SettingsValue::kObject); }
bool SettingsSaxReader::end_object() { return Close(); }
bool SettingsSaxReader::start_array(std::size_t) { return Open(SettingsValue::kArray); }
bool SettingsSaxReader::end_array() { return Close(); }

bool SettingsSaxReader::key(string_t& val) {
  if (depth_ != 1) return true;
  member_ = FindSettingsMember(val);
  if (member_) {
    pass_.seen[*member_] = true;
  } else {
    NoteUnknown(val);
  }
  return true;
}

bool SettingsSaxReader::parse_error(std::size_t position, const std::string&,
                                    const nlohmann::detail::exception& e) {
  pass_.parsePosition = position;
  pass_.parseMessage = e.what();
  return false;
}

SettingsTextPass SettingsSaxReader::Result() const {
  SettingsTextPass result = pass_;
  result.unknownLeftOut = unknownHashes_.size() - pass_.unknown.size();
  return result;
}

bool SettingsSaxReader::Scalar(const SettingsValue& value) {
  if (depth_ == 0) NotAnObject(value.kind);
  if (depth_ == 1) Store(value);
  return true;
}

bool SettingsSaxReader::Open(SettingsValue::Kind kind) {
  if (depth_ == 0 && kind != SettingsValue::kObject) NotAnObject(kind);
  if (depth_ == 1) Store(SettingsValueOfKind(kind));
  ++depth_;
  return true;
}

bool SettingsSaxReader::Close() {
  --depth_;
  return true;
}

// Each name costs the same whatever came before it: a hand-made file of
// millions of unknown members is read in a time linear in its length. The
// names are told apart by their hashes (a clash only lowers a count in a
// warning) so that they need not be kept.
void SettingsSaxReader::NoteUnknown(const std::string& name) {
  if (!unknownHashes_.insert(std::hash<std::string>{}(name)).second) return;
  if (pass_.unknown.size() < kNamedUnknownMembers) pass_.unknown.push_back(name);
}

void SettingsSaxReader::NotAnObject(SettingsValue::Kind kind) {
  pass_.error =
      std::string("the settings text is ") + SettingsValueKindName(kind) + ", not a JSON object";
}

void SettingsSaxReader::Store(const SettingsValue& value) {
  if (!member_) return;
  const std::string error = StoreSettingsMember(*member_, value, pass_.staged);
  // The first fault is the one reported.
  if (pass_.error.empty()) pass_.error = error;
}

}  // namespace lumora
