/*
 * Turns the record of one finished unit into a single line of JSON. UnitRecordJson fills the steps
 * array first, then builds the object around it, and small helpers write null for a text or number
 * that is not known. ordered_json keeps members in the order they are assigned, so moving an
 * assignment moves the member in the line.
 */
#include "rollout/unit_record_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace lumora {
namespace {

using nlohmann::ordered_json;

ordered_json TextOrNull(const std::string& text) {
  return text.empty() ? ordered_json(nullptr) : ordered_json(text);
}

ordered_json NumberOrNull(const std::optional<int>& number) {
  return number ? ordered_json(*number) : ordered_json(nullptr);
}

// Still seconds, rounded to the third decimal: 9.8704 becomes 9870.4, then 9870, then 9.87.
double Milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

const char* Result(bool ok) { return ok ? "ok" : "failed"; }

}  // namespace

std::string UnitRecordJson(const UnitRecord& unit) {
  ordered_json steps = ordered_json::array();
  for (const StepRecord& step : unit.steps) {
    ordered_json one;
    one["step"] = step.name;
    one["result"] = Result(step.ok);
    one["seconds"] = Milliseconds(step.seconds);
    // A failed step without an error text gives null too, so "result" is what tells failure.
    one["error"] = step.ok ? ordered_json(nullptr) : TextOrNull(step.error);
    steps.push_back(std::move(one));
  }
  ordered_json object;
  object["time"] = unit.time;
  object["port"] = unit.port;
  object["usb_id"] = TextOrNull(unit.usbIds);
  object["usb_serial"] = TextOrNull(unit.usbSerial);
  object["model"] = TextOrNull(unit.model);
  object["firmware_before"] = NumberOrNull(unit.firmwareBefore);
  object["firmware_after"] = NumberOrNull(unit.firmwareAfter);
  object["steps"] = std::move(steps);
  object["steps_planned"] = unit.stepsPlanned;
  object["result"] = Result(unit.ok);
  object["seconds"] = Milliseconds(unit.seconds);
  object["error"] = unit.ok ? ordered_json(nullptr) : TextOrNull(unit.error);
  object["standing"] = unit.standing;
  // A text that is not UTF-8 (a port's name is any bytes) must not end the
  // line: its bad bytes become U+FFFD.
  return object.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace lumora
