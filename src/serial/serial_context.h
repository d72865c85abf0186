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
  // The system's reason of the last failed open (errno text), for the command
  // line's second line; empty when the last open succeeded or had no port name.
  std::string LastOpenReason;
  int LastOpenErrno = 0;
};

}  // namespace lumora
