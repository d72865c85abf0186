#pragma once
// The POSIX backend of SerialPort: a terminal device opened exclusively,
// raw 8-N-1, non-blocking, with the system calls of its open, its speed
// changes and its use routed through PosixSysCalls so tests can inject EINTR,
// short writes and failures that a pseudo-terminal will not produce.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "serial/receive_waits.h"
#include "serial/serial_backend.h"
#include "serial/serial_port.h"

namespace lumora {

// The system calls of an open port. Each member defaults to the real call; a
// test replaces some of them. Failing calls set errno as the real ones do.
struct PosixSysCalls {
  std::function<int(const char*, int)> open = [](const char* path, int flags) {
    return ::open(path, flags);
  };
  std::function<int(int, int)> flock = [](int fd, int operation) { return ::flock(fd, operation); };
  std::function<int(int, int, const termios*)> tcsetattr =
      [](int fd, int actions, const termios* t) { return ::tcsetattr(fd, actions, t); };
  std::function<ssize_t(int, const void*, size_t)> write =
      [](int fd, const void* data, size_t count) { return ::write(fd, data, count); };
  std::function<ssize_t(int, void*, size_t)> read = [](int fd, void* data, size_t count) {
    return ::read(fd, data, count);
  };
  std::function<int(pollfd*, nfds_t, int)> poll = [](pollfd* fds, nfds_t count, int timeoutMs) {
    return ::poll(fds, count, timeoutMs);
  };
  // ioctl requests that take an int* (FIONREAD, TIOCOUTQ).
  std::function<int(int, unsigned long, int*)> ioctlInt =
      [](int fd, unsigned long request, int* value) { return ::ioctl(fd, request, value); };
  std::function<int(int)> tcdrain = [](int fd) { return ::tcdrain(fd); };
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
};

// Shared by a port and the holds taken on it (and the ports opened again
// through them): the device's exclusive flag ends with the last of them.
struct ExclusiveUse {};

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
// through flock (which also holds against root) and TIOCEXCL, raw 8-N-1 at
// baud with every other setting kept. Only terminals are accepted, so a wrong
// name can never make the tool write into an ordinary file. Success with
// handle set, or a failed open (kOpenFailed) with the system's reason.
OpResult OpenPosixSerialPort(const std::string& path, int baud, CommHandle& handle,
                             PosixSysCalls sys = {});

// The device path of a port name: names without "/" are devices in /dev.
std::string PosixDevicePath(const std::string& portName);

}  // namespace lumora
