#pragma once
// Checks a JSON value against a JSON Schema (draft 2020-12), for the subset
// of keywords the program's own schemas use: type (a name or a list),
// const, enum, properties, required, additionalProperties (true, false or a
// schema), items, oneOf, and $ref to "#/$defs/NAME". Any other keyword is
// reported as an error, so a schema that grows past the subset fails
// loudly instead of passing unchecked.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumora::clitest {

// What is wrong with value, one text each ("/bytes: is a string, not
// integer"); empty when it is valid.
std::vector<std::string> SchemaErrors(const nlohmann::json& schema, const nlohmann::json& value);

}  // namespace lumora::clitest
