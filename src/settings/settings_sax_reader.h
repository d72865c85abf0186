#pragma once
// Reads a settings text event by event (nlohmann::json's SAX interface) into
// a copy of the record: a faulty member leaves the caller's record
// untouched, and nested values are never built (only their kind matters).
#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "settings/display_info.h"
#include "settings/settings_members.h"

namespace lumora {

// What one pass over a settings text found.
struct SettingsTextPass {
  TDisplayInfo staged;  // the record as the text leaves it
  // Why the text cannot be stored: the first member that cannot, or a text
  // that is no JSON object; "" when it can.
  std::string error;
  // Where the parser stopped (bytes of UTF-8 it read) and why, when the
  // text is no JSON.
  size_t parsePosition = 0;
  std::string parseMessage;
  // The first kNamedUnknownMembers member names the format does not know,
  // each once, and how many other names it does not know.
  std::vector<std::string> unknown;
  size_t unknownLeftOut = 0;
  std::array<bool, kSettingsMemberCount> seen{};  // by place in the member table

  // The member name occurs in the text.
  bool Seen(std::string_view name) const;
};

class SettingsSaxReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit SettingsSaxReader(const TDisplayInfo& start);

  bool null() override;
  bool boolean(bool) override;
  bool number_integer(number_integer_t val) override;
  bool number_unsigned(number_unsigned_t val) override;
  bool number_float(number_float_t, const string_t& s) override;
  bool string(string_t& val) override;
  bool binary(binary_t&) override;
  bool start_object(std::size_t) override;
  bool end_object() override;
  bool start_array(std::size_t) override;
  bool end_array() override;
  bool key(string_t& val) override;
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override;

  // What the pass found so far (all of it once the parser returned).
  SettingsTextPass Result() const;

 private:
  bool Scalar(const SettingsValue& value);
  bool Open(SettingsValue::Kind kind);
  bool Close();
  void NoteUnknown(const std::string& name);
  void NotAnObject(SettingsValue::Kind kind);
  void Store(const SettingsValue& value);

  SettingsTextPass pass_;
  std::optional<size_t> member_;  // the member whose value comes next
  int depth_ = 0;
  std::unordered_set<size_t> unknownHashes_;
};

}  // namespace lumora
