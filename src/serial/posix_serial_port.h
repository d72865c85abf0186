#pragma once
// The POSIX backend of SerialPort: a terminal device opened exclusively,
// raw 8-N-1, non-blocking, with the system calls of its open, its speed
// changes and its use routed through PosixSysCalls so tests can inject EINTR,
// short writes and failures that a pseudo-terminal will not produce.
#include <chrono>
#include <memory>
#include <string>

#include "serial/posix_low_latency.h"
#include "serial/posix_sys_calls.h"
#include "serial/receive_waits.h"
#include "serial/serial_backend.h"
#include "serial/serial_port.h"

namespace lumora {

// Shared by a port and the holds taken on it (and the ports opened again
// through them): the device's exclusive flag, and the low latency the first
// open set, end with the last of them.
struct ExclusiveUse {
  LowLatencyChanges lowLatency;
};

class PosixSerialPort final : public SerialPort {
 public:
  // Takes over fd, an open, locked and configured terminal; path names it in
  // messages. exclusive: shared with the holds of the same device (a new one
  // when null).
  PosixSerialPort(int fd, std::string path, PosixSysCalls sys = {},
                  std::shared_ptr<ExclusiveUse> exclusive = nullptr);
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool Write(const Bytes& data, std::string& err) override;
  bool QueryWaiting(size_t& count, std::string& err) override;
  bool ReadWaiting(Bytes& data, size_t maxCount, std::string& err) override;
  bool SetSpeed(int baud, std::string& err) override;
  int LineSpeed() override;
  bool WaitReadableOrTimeOut(std::chrono::milliseconds timeout) override;
  bool WaitReceiveEvent() override;
  void RearmReceiveEvent() override;
  bool WaitReceiveEventOrStop(const StopSignal& stop) override;
  // A second descriptor of the same open device: its lock (and the
  // exclusive flag) stay while the hold lives, whatever happens to this port.
  std::unique_ptr<PortHold> Hold() override;

 private:
  using Clock = std::chrono::steady_clock;

  bool Wait(const StopSignal* stop);
  bool PollForEvent(int wakeFd);
  bool WaitWritable(Clock::time_point deadline, size_t sent, size_t total, std::string& err);
  bool Drain(Clock::time_point deadline, std::string& err);
  int MillisecondsUntil(Clock::time_point deadline);
  std::string Failure(const char* action, const std::string& detail) const;

  const int fd_;
  const std::string path_;
  PosixSysCalls sys_;
  std::shared_ptr<ExclusiveUse> exclusive_;

  // One wake-up descriptor (eventfd) per pending wait: a rearm or the
  // destructor signals them all, and only the waits pending at that moment.
  ReceiveWaits<int> waits_;
};

// Opens path as a serial port: O_RDWR|O_NOCTTY|O_NONBLOCK|O_CLOEXEC, exclusive
// through flock (which also holds against root) and TIOCEXCL, low latency
// where the driver allows it (put back when the device is let go), raw 8-N-1
// at baud with every other setting kept. Only terminals are accepted, so a wrong
// name can never make the tool write into an ordinary file. Success with
// handle set, or a failed open (kOpenFailed) with the system's reason.
OpResult OpenPosixSerialPort(const std::string& path, int baud, CommHandle& handle,
                             PosixSysCalls sys = {});

// The device path of a port name: names without "/" are devices in /dev.
std::string PosixDevicePath(const std::string& portName);

}  // namespace lumora
