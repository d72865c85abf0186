#pragma once
// The connection choices and the two serial handles of one program: the
// window's SelectedPort, SelectedBaud and LanguageId, DisplayPort and
// TransferPort. One per program (or per test), passed by reference.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/stop_signal.h"
#include "serial/latency_timer.h"
#include "serial/serial_port.h"

namespace lumora {

// A port kept reserved between a close and the next open (PortHold), with the
// name it was opened by.
struct HeldPort {
  std::string name;
  std::unique_ptr<PortHold> hold;
};

struct SerialContext {
  std::string SelectedPort;  // device name as listed (COM3, /dev/ttyUSB0, /dev/pts/4)
  int32_t SelectedBaud = 9600;
  uint32_t LanguageId = 1033;
  CommHandle DisplayPort;
  CommHandle TransferPort;
  // The transfer port kept reserved for a whole run, from the device check
  // to the run's end, so that no other program takes it while TransferPort
  // is closed and opened again; empty outside a run.
  HeldPort TransferHold;
  // Looked at inside every wait of the transfer exchanges: a stop asked for
  // ends the exchange under way at once (kStoppedText). The command line
  // sets it for the length of a run; empty elsewhere.
  StopCheck StopRequested;
  // The latency timer (ms) of a port's USB adapter worth lowering, as the
  // system keeps it (LatencyTimerToLowerOn); a test puts an adapter of its
  // own in its place.
  std::function<std::optional<unsigned>(const std::string&)> AdapterLatencyTimer =
      LatencyTimerToLowerOn;
};

}  // namespace lumora
