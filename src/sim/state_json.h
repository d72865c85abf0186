#pragma once
// The state file of lumora-sim: a JSON snapshot of the display that tests and
// people read while it runs.
#include <string>

#include "sim/device_state.h"

namespace lumora::sim {

struct StateExtras {
  std::string port;          // the device path of the pseudo-terminal
  bool flash_bytes = false;  // include the flash contents as hex
  // --snapshot: the picture's path ("" without), how often it was written,
  // whether it shows the state of this file, and why the last write failed.
  std::string snapshot;
  long snapshot_writes = 0;
  bool snapshot_current = false;
  std::string snapshot_error;
};

// The snapshot as JSON text (indented, UTF-8).
std::string StateToJson(const DeviceState& state, const StateExtras& extras);

// The screen as text for a person, decoded in the display's current code page.
std::string ScreenLineText(const DeviceState& state, int row);

}  // namespace lumora::sim
