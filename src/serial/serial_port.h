#pragma once
// One open serial device. The POSIX backend (posix_serial_port.cpp) and the
// Win32 backend (win32_serial_port.cpp) implement it; CMake picks the file.
// The protocol code talks only to this interface.
//
// Threads: Write, QueryWaiting, ReadWaiting and SetSpeed run on one thread
// (the window's). WaitReceiveEvent/WaitReceiveEventOrStop may run at the same
// time on the receive watch's thread, and RearmReceiveEvent from either.
// Destroying the port ends pending waits (they return false) and waits until
// they have left the port, so the device is never closed under a waiter.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/bytes.h"
#include "common/op_result.h"
#include "common/stop_signal.h"

namespace lumora {

// The size of the driver's receive queue requested at open, and the most
// bytes one read takes: more waiting are read in several pieces.
inline constexpr size_t kReadPieceSize = 4096;

class SerialPort;
using CommHandle = std::unique_ptr<SerialPort>;

// Keeps the device of an open port reserved for this program after the port
// is closed, until the hold ends: no other program can take it in between,
// and OpenAgain opens it again without its ever being free.
class PortHold {
 public:
  virtual ~PortHold() = default;
  // A new port on the held device into handle, set up as an open by name
  // sets it up (raw 8-N-1 at baud, exclusive). Success, or a failed open
  // (kOpenFailed) with the system's reason and code.
  virtual OpResult OpenAgain(int baud, CommHandle& handle) = 0;
};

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
  // Speed change with 8-N-1, other settings unchanged. False, with nothing
  // changed and err naming the port and the reason, for a speed the port has
  // no setting for and where the port can tell that the driver refused the
  // settings (the previous ones then stay in force).
  virtual bool SetSpeed(int baud, std::string& err) = 0;
  // The line's speed in baud; 0 when the port cannot tell.
  virtual int LineSpeed() { return 0; }

  // For an answer read on the calling thread: blocks until received bytes
  // are waiting or timeout has passed, and is true either way; false only
  // when the port has failed. This
  // default looks every millisecond and serves simple test doubles.
  virtual bool WaitReadableOrTimeOut(std::chrono::milliseconds timeout);

  // For the receive watch: blocks until received bytes are waiting, the port
  // fails (device gone, line hung up), or RearmReceiveEvent is called.
  // Returns true when it ended because bytes are (or may be) waiting or by a
  // rearm, false on failure.
  virtual bool WaitReceiveEvent() = 0;
  // Sets the receive-event mask again; this ends every pending
  // WaitReceiveEvent (which then returns true with an empty event set). A
  // rearm while no wait is pending has no effect on later waits.
  virtual void RearmReceiveEvent() = 0;

  // WaitReceiveEvent that also ends, with false, when stop is requested, even
  // if it was requested before the call: the cooperative stop of a watch
  // thread. It must not lose a stop that comes between its check and the
  // start of the wait, which a rearm alone does not ensure (a rearm while no
  // wait is pending has no effect), so every port states its own way.
  virtual bool WaitReceiveEventOrStop(const StopSignal& stop) = 0;

  // A hold on this port's device (PortHold), or null where the platform
  // offers none: a Windows port cannot be opened a second time anyway, and
  // test doubles need none.
  virtual std::unique_ptr<PortHold> Hold() { return nullptr; }
};

}  // namespace lumora
