#pragma once
// The system calls of the POSIX serial backend, as one seam: each member
// defaults to the real call, and a test replaces some of them to inject the
// faults and answers a pseudo-terminal will not give (EINTR, short writes,
// a driver's serial flags).
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace lumora {

// The system calls of an open port. Failing calls set errno as the real ones
// do.
struct PosixSysCalls {
  std::function<int(const char*, int)> open = [](const char* path, int flags) {
    return ::open(path, flags);
  };
  std::function<int(int)> close = [](int fd) { return ::close(fd); };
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
  // ioctl requests that take a serial_struct* (TIOCGSERIAL, TIOCSSERIAL).
  std::function<int(int, unsigned long, serial_struct*)> ioctlSerial =
      [](int fd, unsigned long request, serial_struct* info) { return ::ioctl(fd, request, info); };
  std::function<int(int)> tcdrain = [](int fd) { return ::tcdrain(fd); };
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
  // Where the system lists its USB serial ports, one folder per tty
  // (ttyUSB0/latency_timer of an FTDI adapter); a test points it at a tree
  // of its own.
  std::string usbSerialDevices = "/sys/bus/usb-serial/devices";
};

}  // namespace lumora
