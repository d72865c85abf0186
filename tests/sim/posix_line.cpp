/*
 * Drives one terminal device through a non-blocking descriptor, with poll supplying the waiting.
 * The constructor opens the device and makes it raw before setting the speed; later changes read
 * the current settings and alter only their own part. Errors are reported as test failures, not
 * exceptions.
 */
#include "posix_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/hex.h"

namespace lumora::simtest {

namespace {

using Clock = std::chrono::steady_clock;

speed_t SpeedConstant(long baud) {
  switch (baud) {
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      ADD_FAILURE() << "no speed constant for " << baud;
      return B9600;
  }
}

int MillisecondsLeft(Clock::time_point deadline) {
  // Never negative, because poll takes a negative timeout as wait forever.
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

PosixLine::PosixLine(const std::string& path, long baud) {
  // O_NOCTTY keeps the device from becoming the test process's controlling terminal.
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) {
    ADD_FAILURE() << "cannot open " << path << ": " << std::strerror(errno);
    return;
  }
  termios tio{};
  ::tcgetattr(fd_, &tio);
  ::cfmakeraw(&tio);
  // CLOCAL ignores the modem control lines and CREAD enables receiving.
  tio.c_cflag |= CLOCAL | CREAD;
  ::tcsetattr(fd_, TCSANOW, &tio);
  SetSpeed(baud);
}

PosixLine::~PosixLine() {
  if (fd_ >= 0) ::close(fd_);
}

void PosixLine::SetSpeed(long baud) {
  termios tio{};
  ::tcgetattr(fd_, &tio);
  ::cfsetispeed(&tio, SpeedConstant(baud));
  ::cfsetospeed(&tio, SpeedConstant(baud));
  ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &tio), 0) << std::strerror(errno);
}

void PosixLine::SetTwoStopBits() {
  termios tio{};
  ::tcgetattr(fd_, &tio);
  tio.c_cflag |= CSTOPB;
  ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &tio), 0) << std::strerror(errno);
}

void PosixLine::Send(const Bytes& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    // A full output buffer is no error: wait up to 100 ms for room, then write the rest from done.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd pfd{fd_, POLLOUT, 0};
      ::poll(&pfd, 1, 100);
      continue;
    }
    ASSERT_GE(n, 0) << "write: " << std::strerror(errno);
    done += static_cast<size_t>(n);
  }
}

Bytes PosixLine::Read(size_t count, milliseconds timeout) {
  Bytes out;
  const auto deadline = Clock::now() + timeout;
  while (out.size() < count) {
    pollfd pfd{fd_, POLLIN, 0};
    if (::poll(&pfd, 1, MillisecondsLeft(deadline)) <= 0) break;
    char buffer[512];
    // Asking for no more than is still missing leaves later bytes in the line for the next Read.
    const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - out.size()));
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

Bytes PosixLine::ReadQuiet(milliseconds quiet) {
  Bytes out;
  for (;;) {
    // Each round collects for up to quiet, and the first round that brings nothing ends the loop.
    const Bytes more = Read(4096, quiet);
    if (more.empty()) return out;
    out += more;
  }
}

bool PosixLine::WaitHangUp(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pollfd pfd{fd_, POLLIN, 0};
    ::poll(&pfd, 1, MillisecondsLeft(deadline));
    // A hang-up can show as a poll flag or as EIO from the read. Bytes still waiting are read and
    // discarded on the way.
    if (pfd.revents & (POLLHUP | POLLERR)) return true;
    if (pfd.revents & POLLIN) {
      char c;
      const ssize_t n = ::read(fd_, &c, 1);
      if (n < 0 && errno == EIO) return true;
    }
  }
  return false;
}

Bytes H(const std::string& hex) { return HexTextToBytes(hex); }
std::string Hex(const Bytes& data) { return BytesToHex(data); }

}  // namespace lumora::simtest
