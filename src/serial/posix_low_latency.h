#pragma once
// Received bytes handed to the tool at once instead of when the driver gets
// round to it: the driver's low-latency flag, and an FTDI adapter's latency
// timer (16 ms by default, a delay every block request of a transfer pays).
// What the open changed is put back when the device is let go.
#include <optional>
#include <string>

#include "serial/posix_sys_calls.h"

namespace lumora {

// What EnterLowLatency changed, to be put back.
struct LowLatencyChanges {
  std::optional<int> serialFlags;  // the driver's flags before ASYNC_LOW_LATENCY was set
  std::string latencyTimerFile;    // the FTDI latency timer set to 1 ms ...
  std::string latencyTimerBefore;  // ... and its value before ("16")
};

// Sets ASYNC_LOW_LATENCY on the open terminal fd and, where devicePath is a
// USB serial port whose latency_timer can be written, that timer to 1 ms.
// What the driver refuses (pseudo-terminals and some drivers know no serial
// flags; an ordinary user may not write the timer) stays as it was, and the
// open goes on.
LowLatencyChanges EnterLowLatency(int fd, const std::string& devicePath, const PosixSysCalls& sys);

// Puts back what EnterLowLatency changed and forgets it. A device that is
// gone refuses; that is ignored.
void LeaveLowLatency(int fd, LowLatencyChanges& changes, const PosixSysCalls& sys);

// The latency timer file of devicePath below usbSerialDevices (the name the
// device's links lead to: /dev/serial/by-id/... gives ttyUSB0/latency_timer).
std::string LatencyTimerFile(const std::string& usbSerialDevices, const std::string& devicePath);

}  // namespace lumora
