#include "serial/posix_serial_port.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "serial/posix_line_settings.h"
#include "serial/posix_system_error.h"

namespace lumora {

namespace {

// While the driver still holds bytes to send, look again after this pause.
constexpr int kDrainPollMs = 2;

void Signal(int eventFd) { ::eventfd_write(eventFd, 1); }

bool IsWouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK; }

// Closes fd, one descriptor of the device; when it is the last (no other
// port or hold shares exclusive), first puts back what the open changed.
void CloseDescriptor(int fd, const std::shared_ptr<ExclusiveUse>& exclusive,
                     const PosixSysCalls& sys) {
  if (exclusive.use_count() == 1) {
    LeaveLowLatency(fd, exclusive->lowLatency, sys);
    // The exclusive flag would otherwise outlive this handle on some drivers
    // and refuse the next open; the flock ends with the last descriptor of
    // the open device (a hold's keeps it).
    ::ioctl(fd, TIOCNXCL);
  }
  sys.close(fd);
}

}  // namespace

PosixSerialPort::PosixSerialPort(int fd, std::string path, PosixSysCalls sys,
                                 std::shared_ptr<ExclusiveUse> exclusive)
    : fd_(fd),
      path_(std::move(path)),
      sys_(std::move(sys)),
      exclusive_(exclusive ? std::move(exclusive) : std::make_shared<ExclusiveUse>()),
      waits_(&Signal) {}

PosixSerialPort::~PosixSerialPort() {
  waits_.CloseAndWaitGone();
  CloseDescriptor(fd_, exclusive_, sys_);
}

std::string PosixSerialPort::Failure(const char* action, const std::string& detail) const {
  return std::string(action) + " serial port " + path_ + ": " + detail;
}

int PosixSerialPort::MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - sys_.now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

bool PosixSerialPort::Write(const Bytes& data, std::string& err) {
  // The bound of the whole write, draining included: 100 ms a byte + 1000 ms.
  const Clock::time_point deadline =
      sys_.now() + std::chrono::milliseconds(100) * data.size() + std::chrono::milliseconds(1000);
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = sys_.write(fd_, data.data() + sent, data.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    const int code = n < 0 ? errno : EAGAIN;
    if (code == EINTR) continue;
    if (!IsWouldBlock(code)) {
      err = Failure("Cannot write to", ErrnoError(code).text);
      return false;
    }
    if (!WaitWritable(deadline, sent, data.size(), err)) return false;
  }
  return Drain(deadline, err);
}

bool PosixSerialPort::WaitWritable(Clock::time_point deadline, size_t sent, size_t total,
                                   std::string& err) {
  for (;;) {
    const int timeoutMs = MillisecondsUntil(deadline);
    if (timeoutMs == 0) {
      err = Failure("Cannot write to", "timed out with " + std::to_string(sent) + " of " +
                                           std::to_string(total) + " bytes sent");
      return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    const int ready = sys_.poll(&p, 1, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      err = Failure("Cannot write to", ErrnoError(errno).text);
      return false;
    }
    if (ready == 0) continue;
    if (p.revents & POLLNVAL) {
      err = Failure("Cannot write to", ErrnoError(EBADF).text);
      return false;
    }
    if (p.revents & (POLLERR | POLLHUP)) {  // device gone or line hung up
      err = Failure("Cannot write to", ErrnoError(EIO).text);
      return false;
    }
    if (p.revents & POLLOUT) return true;
  }
}

bool PosixSerialPort::Drain(Clock::time_point deadline, std::string& err) {
  // tcdrain alone has no time limit (a line held by flow control would block
  // forever), so first wait for the driver's output queue to empty.
  for (;;) {
    int queued = 0;
    if (sys_.ioctlInt(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    const int timeoutMs = MillisecondsUntil(deadline);
    if (timeoutMs == 0) {
      err = Failure("Cannot write to",
                    "timed out with " + std::to_string(queued) + " bytes not yet sent");
      return false;
    }
    sys_.poll(nullptr, 0, std::min(timeoutMs, kDrainPollMs));
  }
  while (sys_.tcdrain(fd_) != 0) {
    if (errno == EINTR) continue;
    err = Failure("Cannot write to", ErrnoError(errno).text);
    return false;
  }
  return true;
}

bool PosixSerialPort::QueryWaiting(size_t& count, std::string& err) {
  int waiting = 0;
  if (sys_.ioctlInt(fd_, FIONREAD, &waiting) != 0) {
    err = Failure("Cannot query", ErrnoError(errno).text);
    return false;
  }
  count = waiting > 0 ? static_cast<size_t>(waiting) : 0;
  return true;
}

bool PosixSerialPort::ReadWaiting(Bytes& data, size_t maxCount, std::string& err) {
  data.clear();
  char buffer[kReadPieceSize];
  while (data.size() < maxCount) {
    const ssize_t n = sys_.read(fd_, buffer, std::min(sizeof buffer, maxCount - data.size()));
    if (n > 0) {
      data.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) break;
    const int code = errno;
    if (code == EINTR) continue;
    if (IsWouldBlock(code)) break;
    // Bytes already taken are returned; the failure shows again next time.
    if (!data.empty()) break;
    err = Failure("Cannot read from", ErrnoError(code).text);
    return false;
  }
  return true;
}

bool PosixSerialPort::SetSpeed(int baud, std::string& err) {
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) {
    err = Failure("Cannot set the speed of", ErrnoError(errno).text);
    return false;
  }
  if (!SetFrame8N1(t, baud)) {
    err = Failure("Cannot set the speed of", "unsupported speed " + std::to_string(baud) + " baud");
    return false;
  }
  if (sys_.tcsetattr(fd_, TCSANOW, &t) != 0) {
    err = Failure("Cannot set the speed of", ErrnoError(errno).text);
    return false;
  }
  return true;
}

int PosixSerialPort::LineSpeed() {
  termios t{};
  return ::tcgetattr(fd_, &t) == 0 ? GetSpeed(t) : 0;
}

bool PosixSerialPort::WaitReadableOrTimeOut(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = sys_.now() + timeout;
  for (;;) {
    pollfd fds[1] = {{fd_, POLLIN, 0}};
    const int ready = sys_.poll(fds, 1, MillisecondsUntil(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready == 0 || fds[0].revents & POLLIN) return true;
    // POLLERR, POLLNVAL, or POLLHUP with nothing left to read.
    return false;
  }
}

bool PosixSerialPort::WaitReceiveEvent() { return Wait(nullptr); }

bool PosixSerialPort::WaitReceiveEventOrStop(const StopSignal& stop) { return Wait(&stop); }

void PosixSerialPort::RearmReceiveEvent() { waits_.SignalAll(); }

bool PosixSerialPort::Wait(const StopSignal* stop) {
  const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) return false;
  const bool ok = waits_.Run(wakeFd, stop, [this, wakeFd] { return PollForEvent(wakeFd); });
  ::close(wakeFd);
  return ok;
}

bool PosixSerialPort::PollForEvent(int wakeFd) {
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (sys_.poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents & POLLIN) return true;  // rearm, stop or close: the caller sorts it out
    // A device that is gone reports POLLERR (with POLLIN); a hung-up line
    // POLLHUP, with POLLIN while unread bytes remain to be taken.
    if (fds[0].revents & (POLLERR | POLLNVAL)) return false;
    if (fds[0].revents & POLLIN) return true;
    if (fds[0].revents & POLLHUP) return false;
  }
}

namespace {

// Raw 8-N-1 at baud, exclusive, on an open and locked terminal; closes fd and
// fails when the speed has no setting.
OpResult SetUpPort(int fd, const std::string& path, int baud, PosixSysCalls sys,
                   std::shared_ptr<ExclusiveUse> exclusive, CommHandle& handle) {
  // A speed with no setting is refused: the port would otherwise stay at
  // whatever speed it had, and every exchange fail for no visible reason. A
  // driver refusing the settings, as a failed read of them, leaves the
  // previous ones in force and the port open.
  termios t{};
  const bool read = ::tcgetattr(fd, &t) == 0;
  if (!SetRaw8N1(t, baud)) {
    // Before the exclusive flag: it belongs to the terminal, not to fd, so it
    // would outlive this close while anyone else has the terminal open.
    if (exclusive.use_count() == 1) LeaveLowLatency(fd, exclusive->lowLatency, sys);
    sys.close(fd);
    return OpenFailed(kOpenFailed,
                      {EINVAL, "Unsupported speed: " + std::to_string(baud) + " baud"});
  }
  ::ioctl(fd, TIOCEXCL);
  if (read) sys.tcsetattr(fd, TCSANOW, &t);
  handle = std::make_unique<PosixSerialPort>(fd, path, std::move(sys), std::move(exclusive));
  return OpResult::Success();
}

// A descriptor of the same open device as the port it was taken from: the
// lock belongs to the open device, so it holds while any of them is open.
class PosixPortHold final : public PortHold {
 public:
  PosixPortHold(int fd, std::string path, PosixSysCalls sys,
                std::shared_ptr<ExclusiveUse> exclusive)
      : fd_(fd), path_(std::move(path)), sys_(std::move(sys)), exclusive_(std::move(exclusive)) {}
  ~PosixPortHold() override { CloseDescriptor(fd_, exclusive_, sys_); }
  PosixPortHold(const PosixPortHold&) = delete;
  PosixPortHold& operator=(const PosixPortHold&) = delete;

  OpResult OpenAgain(int baud, CommHandle& handle) override {
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return OpenFailed(kOpenFailed, ErrnoError(errno));
    return SetUpPort(fd, path_, baud, sys_, exclusive_, handle);
  }

 private:
  const int fd_;
  const std::string path_;
  PosixSysCalls sys_;
  std::shared_ptr<ExclusiveUse> exclusive_;
};

}  // namespace

std::unique_ptr<PortHold> PosixSerialPort::Hold() {
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixPortHold>(fd, path_, sys_, exclusive_);
}

OpResult OpenPosixSerialPort(const std::string& path, int baud, CommHandle& handle,
                             PosixSysCalls sys) {
  const int fd = sys.open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailed(kOpenFailed, ErrnoError(errno));
  if (!::isatty(fd)) {
    sys.close(fd);
    return OpenFailed(kOpenFailed, {ENOTTY, "Not a serial device"});
  }
  // TIOCEXCL alone does not hold against root; the lock does, between every
  // program that takes it (this one among them).
  if (sys.flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = IsWouldBlock(errno) ? EBUSY : errno;
    sys.close(fd);
    return OpenFailed(kOpenFailed, ErrnoError(code));
  }
  // Only once the device is this program's: another's port is left alone.
  auto exclusive = std::make_shared<ExclusiveUse>();
  exclusive->lowLatency = EnterLowLatency(fd, path, sys);
  return SetUpPort(fd, path, baud, std::move(sys), std::move(exclusive), handle);
}

std::string PosixDevicePath(const std::string& portName) {
  if (portName.empty() || portName.find('/') != std::string::npos) return portName;
  return "/dev/" + portName;
}

OpResult OpenSerialDevice(const std::string& portName, int baud, CommHandle& handle) {
  return OpenPosixSerialPort(PosixDevicePath(portName), baud, handle);
}

}  // namespace lumora
