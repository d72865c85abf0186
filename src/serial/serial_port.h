#pragma once
// One open serial device. The POSIX backend (posix_serial_port.cpp) and the
// Win32 backend (win32_serial_port.cpp) implement it; CMake picks the file.
// The protocol code talks only to this interface.
#include <cstddef>
#include <memory>
#include <string>

#include "common/bytes.h"

namespace lumora {

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Writes every byte and waits until the write has completed (bounded by
  // 100 ms x n + 1000 ms). False with err (the system's text) on failure.
  virtual bool Write(const Bytes& data, std::string& err) = 0;
  // Clears flagged line errors and gives the number of received bytes waiting.
  virtual bool QueryWaiting(size_t& count, std::string& err) = 0;
  // Takes at most maxCount of the waiting bytes without waiting for more.
  virtual bool ReadWaiting(Bytes& data, size_t maxCount, std::string& err) = 0;
  // Speed change with 8-N-1, other settings unchanged; failures ignored.
  virtual void SetSpeed(int baud) = 0;

  // For the receive watch: blocks until received bytes are waiting, the port
  // fails, or RearmReceiveEvent/CancelWait is called. Returns true when it
  // ended because bytes are (or may be) waiting, false on failure or cancel.
  virtual bool WaitReceiveEvent() = 0;
  // Sets the receive-event mask again; this ends a pending WaitReceiveEvent
  // (which then returns with an empty event set).
  virtual void RearmReceiveEvent() = 0;
};

using CommHandle = std::unique_ptr<SerialPort>;

}  // namespace lumora
