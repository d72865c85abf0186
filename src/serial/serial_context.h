#pragma once
// The connection choices and the two serial handles of one program: the
// window's SelectedPort, SelectedBaud and LanguageId, DisplayPort and
// TransferPort. One per program (or per test), passed by reference.
#include <cstdint>
#include <string>

#include "serial/serial_port.h"

namespace lumora {

struct SerialContext {
  std::string SelectedPort;  // device name as listed (COM3, /dev/ttyUSB0, /dev/pts/4)
  int32_t SelectedBaud = 9600;
  uint32_t LanguageId = 1033;
  CommHandle DisplayPort;
  CommHandle TransferPort;
};

}  // namespace lumora
