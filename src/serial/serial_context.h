#pragma once
// The connection choices and the two serial handles of one program: the
// window's SelectedPort, SelectedBaud and LanguageId, DisplayPort and
// TransferPort. One per program (or per test), passed by reference.
#include <cstdint>
#include <string>

#include "common/stop_signal.h"
#include "serial/serial_port.h"

namespace lumora {

struct SerialContext {
  std::string SelectedPort;  // device name as listed (COM3, /dev/ttyUSB0, /dev/pts/4)
  int32_t SelectedBaud = 9600;
  uint32_t LanguageId = 1033;
  CommHandle DisplayPort;
  CommHandle TransferPort;
  // Looked at inside every wait of the transfer exchanges: a stop asked for
  // ends the exchange under way at once (kStoppedText). The command line
  // sets it for the length of a run; empty elsewhere.
  StopCheck StopRequested;
};

}  // namespace lumora
