/*
 * Plays the far end of a serial line: bytes written to the master become slave input, and slave
 * output is read back from the master. The master is non-blocking, so the read and write loops try
 * first and poll only when nothing has come or no room is left, under one deadline for the whole
 * call.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  // The cast cuts off fractions, so 0.7 ms left counts as 0. The result is never negative, which
  // poll would take as waiting forever.
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

PtyPair::PtyPair() {
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  slavePath_ = name;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PtyPair::~PtyPair() {
  if (slave_ >= 0) ::close(slave_);
  HangUp();
}

void PtyPair::HangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool PtyPair::WriteMaster(const Bytes& data) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  size_t sent = 0;
  while (sent < data.size()) {
    // A write may take only part: if 4 of 10 bytes go, the next round offers the 6 from offset 4.
    const ssize_t n = ::write(master_, data.data() + sent, data.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{master_, POLLOUT, 0};
    if (::poll(&p, 1, MillisecondsLeft(deadline)) == 0) return false;
  }
  return true;
}

Bytes PtyPair::ReadMaster(size_t count, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  Bytes data;
  char buffer[4096];
  while (data.size() < count) {
    // Asks for no more than is missing, so later bytes stay for the next call: a count of 5000
    // reads at most 4096, then 904.
    const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - data.size()));
    if (n > 0) {
      data.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, MillisecondsLeft(deadline)) == 0) break;
  }
  return data;
}

bool PtyPair::WaitSlaveWaiting(size_t count, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    int waiting = 0;
    // Asks for the number without reading, so the bytes remain for the code under test.
    if (::ioctl(slave_, FIONREAD, &waiting) != 0) return false;
    if (static_cast<size_t>(waiting) >= count) return true;
    if (MillisecondsLeft(deadline) == 0) return false;
    // The pty moves bytes into the slave's input buffer on a kernel work
    // queue, which gives no event to wait on: look again shortly.
    ::poll(nullptr, 0, 1);
  }
}

termios PtyPair::LineSettings() const {
  termios t{};
  if (::tcgetattr(master_, &t) != 0) ADD_FAILURE() << "tcgetattr: " << std::strerror(errno);
  return t;
}

}  // namespace lumora
