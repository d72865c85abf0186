/*
 * Walks a schema and a value side by side and gathers a text for each mismatch instead of stopping
 * at the first. Check goes through a schema's keywords, and CheckKeyword judges one of them,
 * calling Check again for members, elements, branches and referenced schemas. The path to the
 * current value grows with each step down, and the error list is passed along by reference. An
 * empty list at the end means the value is valid.
 */
#include "json_schema_check.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lumora::clitest {
namespace {

using nlohmann::json;

class Checker {
 public:
  explicit Checker(const json& root) : root_(root) {}

  void Check(const json& schema, const json& value, const std::string& at,
             std::vector<std::string>& errors) const {
    if (schema.is_boolean()) {
      // The schema true accepts any value, false refuses any.
      if (!schema.get<bool>()) errors.push_back(Where(at) + "is not allowed here");
      return;
    }
    if (!schema.is_object()) {
      errors.push_back(Where(at) + "the schema is neither an object nor a boolean");
      return;
    }
    for (const auto& [keyword, operand] : schema.items()) {
      // The whole schema goes along because additionalProperties depends on its sibling
      // "properties".
      CheckKeyword(keyword, operand, schema, value, at, errors);
    }
  }

 private:
  static std::string Where(const std::string& at) { return (at.empty() ? "/" : at) + ": "; }

  static bool HasType(const json& value, const std::string& type) {
    if (type == "null") return value.is_null();
    if (type == "boolean") return value.is_boolean();
    if (type == "string") return value.is_string();
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "number") return value.is_number();
    if (type == "integer") {
      if (value.is_number_integer()) return true;
      // 3.0 is an integer to JSON Schema.
      return value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>();
    }
    // An unknown type name matches no value, so a misspelled one shows up as an error.
    return false;
  }

  static std::string TypeName(const json& value) {
    // Asked first, since is_number holds for integers too; 3.0 is stored as a float and reads "a
    // number".
    if (value.is_number_integer()) return "an integer";
    if (value.is_number()) return "a number";
    return std::string("a ") + value.type_name();
  }

  void CheckKeyword(const std::string& keyword, const json& operand, const json& schema,
                    const json& value, const std::string& at,
                    std::vector<std::string>& errors) const {
    // Annotations: they say what a value is, not what it must be.
    static const std::set<std::string> kAnnotations = {"$schema",     "$id",   "title",
                                                       "description", "$defs", "$comment"};
    if (kAnnotations.count(keyword) != 0) return;
    if (keyword == "type") {
      // A single name becomes a list of one, so both forms take the same test.
      const std::vector<std::string> types =
          operand.is_array() ? operand.get<std::vector<std::string>>()
                             : std::vector<std::string>{operand.get<std::string>()};
      const bool any = std::any_of(types.begin(), types.end(),
                                   [&](const std::string& t) { return HasType(value, t); });
      if (!any) errors.push_back(Where(at) + "is " + TypeName(value) + ", not " + operand.dump());
    } else if (keyword == "const") {
      if (value != operand)
        errors.push_back(Where(at) + value.dump() + " is not " + operand.dump());
    } else if (keyword == "enum") {
      if (std::find(operand.begin(), operand.end(), value) == operand.end()) {
        errors.push_back(Where(at) + value.dump() + " is none of " + operand.dump());
      }
    } else if (keyword == "required") {
      // A non-object passes here, as the keyword binds objects only; refusing it is left to
      // "type".
      if (!value.is_object()) return;
      for (const json& name : operand) {
        if (!value.contains(name.get<std::string>())) {
          errors.push_back(Where(at) + "lacks the member " + name.dump());
        }
      }
    } else if (keyword == "properties") {
      if (!value.is_object()) return;
      // Goes by the value's members, so an absent one is no error here but a matter for
      // "required".
      for (const auto& [name, member] : value.items()) {
        if (operand.contains(name)) Check(operand[name], member, at + "/" + name, errors);
      }
    } else if (keyword == "additionalProperties") {
      if (!value.is_object()) return;
      // The conditional yields a temporary copy, which this reference keeps alive to the end of
      // the block.
      const json& known = schema.contains("properties") ? schema["properties"] : json::object();
      for (const auto& [name, member] : value.items()) {
        if (known.contains(name)) continue;
        // false is reported at the object, with the member's name; true or a schema goes through
        // Check at the member's own path.
        if (operand.is_boolean() && !operand.get<bool>()) {
          errors.push_back(Where(at) + "has the member \"" + name +
                           "\" that the schema does not name");
        } else {
          Check(operand, member, at + "/" + name, errors);
        }
      }
    } else if (keyword == "items") {
      if (!value.is_array()) return;
      for (size_t i = 0; i < value.size(); ++i) {
        // Element 2 of "/rows" is checked as "/rows/2".
        Check(operand, value[i], at + "/" + std::to_string(i), errors);
      }
    } else if (keyword == "oneOf") {
      CheckOneOf(operand, value, at, errors);
    } else if (keyword == "$ref") {
      // An unresolved reference gives two errors: the one from Resolve, then the refusal by the
      // false schema it returns.
      Check(Resolve(operand.get<std::string>(), at, errors), value, at, errors);
    } else {
      errors.push_back(Where(at) + "the schema's keyword \"" + keyword + "\" is not checked here");
    }
  }

  // Exactly one branch must hold; when none does, the errors of the branches
  // are reported (a branch that names this value's "event" only, when one
  // does, so that an event's own faults are what the message shows).
  void CheckOneOf(const json& branches, const json& value, const std::string& at,
                  std::vector<std::string>& errors) const {
    // Each branch fills a list of its own, so the failures of the others never reach errors when
    // one branch matches.
    std::vector<std::vector<std::string>> failures;
    int matched = 0;
    for (const json& branch : branches) {
      std::vector<std::string> own;
      Check(branch, value, at, own);
      if (own.empty()) ++matched;
      failures.push_back(std::move(own));
    }
    if (matched == 1) return;
    if (matched > 1) {
      errors.push_back(Where(at) + "matches " + std::to_string(matched) + " branches of oneOf");
      return;
    }
    std::vector<std::string> closest;
    for (size_t i = 0; i < failures.size(); ++i) {
      // With at "/log" the text sought starts "/log/event: ", so "/log/eventId: " does not count.
      // A branch that merely misses the member "event" reports it at "/log" and is kept.
      const bool namesOther =
          std::any_of(failures[i].begin(), failures[i].end(),
                      [&](const std::string& e) { return e.rfind(Where(at + "/event"), 0) == 0; });
      if (!namesOther) closest.insert(closest.end(), failures[i].begin(), failures[i].end());
    }
    // Empty when each branch was set aside for its event, or when there are no branches.
    if (closest.empty()) {
      errors.push_back(
          Where(at) + "matches no branch of oneOf" +
          (value.contains("event") ? " (no event " + value["event"].dump() + ")" : ""));
      return;
    }
    errors.insert(errors.end(), closest.begin(), closest.end());
  }

  // The result refers into root_ or to the static kRefuse, so it outlives the call. "#/$defs/Size"
  // loses its 8-character prefix and looks up "Size".
  const json& Resolve(const std::string& ref, const std::string& at,
                      std::vector<std::string>& errors) const {
    static const json kRefuse = false;
    const std::string prefix = "#/$defs/";
    // The order matters: indexing a const json needs the key to exist, so "$defs" is tested before
    // it is read.
    if (ref.rfind(prefix, 0) != 0 || !root_.contains("$defs") ||
        !root_["$defs"].contains(ref.substr(prefix.size()))) {
      errors.push_back(Where(at) + "the schema's $ref " + ref + " leads nowhere");
      return kRefuse;
    }
    return root_["$defs"][ref.substr(prefix.size())];
  }

  // Not a copy: the root schema must outlive the Checker, and a $ref at any depth resolves from
  // here.
  const json& root_;
};

}  // namespace

std::vector<std::string> SchemaErrors(const nlohmann::json& schema, const nlohmann::json& value) {
  std::vector<std::string> errors;
  Checker(schema).Check(schema, value, "", errors);
  return errors;
}

}  // namespace lumora::clitest
