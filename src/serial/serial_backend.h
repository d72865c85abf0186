#pragma once
// What each platform's backend supplies to serial_link.cpp. Implemented once
// per platform: posix_*.cpp on Linux, win32_*.cpp on Windows.
#include <cstdint>
#include <string>
#include <vector>

#include "common/op_result.h"
#include "serial/serial_link.h"  // OpenCode
#include "serial/serial_port.h"

namespace lumora {

// The system's reason of a failure, taken where the failure happened.
struct SystemError {
  int code = 0;      // errno, or GetLastError() on Windows
  std::string text;  // the system's message for code
};

// A failed open with the open result code and the system's reason.
inline OpResult OpenFailed(uint8_t openCode, const SystemError& error) {
  return OpResult::OpenFailed(openCode, error.text, error.code);
}

// Opens portName (a name as ListSerialDevices gives it) exclusively, raw 8-N-1
// at baud. Success with handle set, or a failed open (kOpenFailed or
// kOpenQueueFailed, the system's reason) with handle untouched.
OpResult OpenSerialDevice(const std::string& portName, int baud, CommHandle& handle);

// The serial devices of this computer, in no particular order. False when the
// system's list cannot be read.
bool ListSerialDevices(std::vector<std::string>& names);

}  // namespace lumora
