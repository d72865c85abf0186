#pragma once
// A JSON text read whole, with the place in the text of every member and
// every array element, so that a reader can say on which line and column a
// value it refuses stands, and not only where the text stops being JSON.
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/op_result.h"

namespace lumora {

struct PlacedJson {
  nlohmann::ordered_json value;  // members in the order of the text
  std::string text;              // the UTF-8 text that was read
  // By JSON pointer ("/settings/Baud_Rate", "/fonts/1"): the byte offset of
  // a member's name, or of an array element's value. "" is the whole value.
  std::map<std::string, size_t> offsets;

  // "7:5", line and column of pointer (the text's start when unknown).
  std::string PlaceOf(const std::string& pointer) const;
};

// Reads utf8 as one JSON value. A failure says where ("2:9: syntax error
// while parsing object - unexpected ...").
OpResult ReadPlacedJson(const std::string& utf8, PlacedJson& json);

// The pointer of member name of the object at pointer parent ("/" escaped).
std::string MemberPointer(const std::string& parent, const std::string& name);

}  // namespace lumora
