#pragma once
// What became of one display a profile was applied to: the ledger's line,
// the JSON event and the table at the end of a watch are made from it.
#include <optional>
#include <string>
#include <vector>

namespace lumora {

struct StepRecord {
  std::string name;  // a PlanStep's name
  bool ok = false;
  double seconds = 0;
  std::string error;  // empty when ok
};

struct UnitRecord {
  std::string time;       // when the unit ended, local time, ISO 8601 with offset
  std::string port;       // as the port listing names it
  std::string usbIds;     // "0403:6001", empty when not a USB adapter or unknown
  std::string usbSerial;  // the adapter's serial number, empty when unknown
  std::string model;      // as the display named itself, empty when unread
  std::optional<int> firmwareBefore;
  std::optional<int> firmwareAfter;
  std::vector<StepRecord> steps;  // the steps run, in order; the last failed one ends them
  bool ok = false;
  double seconds = 0;
  std::string error;     // the first failed step's error, empty when ok
  int stepsPlanned = 0;  // the steps of the unit's plan (steps holds those run)
  std::string standing;  // where the display stands at the end (StandingLine)
};

}  // namespace lumora
