// Faults a pseudo-terminal does not produce on demand, injected through the
// port's system-call seam: interrupted and partial writes, a full line,
// failing calls, a line that never drains, a receive queue longer than one
// read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "common/hex.h"
#include "pty_pair.h"
#include "serial/posix_serial_port.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;

// Runs the port on a real pseudo-terminal, with sys between the port and the system. A test puts
// its fakes into sys before Open; when it exchanges one after an open, it drops the port and opens
// again.
class SeamPort : public ::testing::Test {
 protected:
  void Open() {
    const OpResult opened = OpenPosixSerialPort(pty.SlavePath(), 9600, port, sys);
    ASSERT_TRUE(opened) << opened.openFailure.reason;
  }

  // A clock that moves only when a poll waits on it.
  void UseFakeClock() {
    sys.now = [this] { return std::chrono::steady_clock::time_point(fakeNow); };
  }
  void Advance(int timeoutMs) { fakeNow += std::chrono::milliseconds(timeoutMs); }

  PtyPair pty;
  PosixSysCalls sys;
  CommHandle port;
  std::string err;
  // Starts at zero, so its value at the end of a test is the time the port spent waiting.
  std::chrono::steady_clock::duration fakeNow{};
};

TEST_F(SeamPort, InterruptedAndShortWritesStillSendEveryByteInOrder) {
  int writes = 0, polls = 0, drains = 0;
  // The calls run in rounds of four: interrupted, line full, then two real writes of at most 3
  // bytes. If the terminal takes each piece whole, the 11 bytes go as 3, 3, 3 and 2, so both
  // errors also strike in the middle of the data and the port has to go on from the right offset.
  sys.write = [&](int fd, const void* data, size_t count) -> ssize_t {
    switch (writes++ % 4) {
      case 0:
        errno = EINTR;
        return -1;
      case 1:
        errno = EAGAIN;  // line full: the port waits in poll
        return -1;
      default:
        return ::write(fd, data, std::min<size_t>(count, 3));
    }
  };
  sys.poll = [&](pollfd* fds, nfds_t count, int timeoutMs) {
    if (polls++ % 2 == 0) {
      errno = EINTR;
      return -1;
    }
    return ::poll(fds, count, timeoutMs);
  };
  sys.tcdrain = [&](int fd) {
    if (drains++ == 0) {
      errno = EINTR;
      return -1;
    }
    return ::tcdrain(fd);
  };
  Open();
  // Bytes that text handling or a terminal's own processing could cut, change or swallow: zeros,
  // line feed and carriage return, and the flow-control bytes 13 and 11.
  const Bytes data = MakeBytes({0x1B, 0x40, 0x00, 0x41, 0x0A, 0x0D, 0x00, 0xFF, 0x13, 0x11, 0x42});
  ASSERT_TRUE(SendComm(port, data, err)) << err;
  EXPECT_EQ(err, "OK");
  EXPECT_EQ(BytesToHex(pty.ReadMaster(data.size())), BytesToHex(data));
  // One interrupted call and one real one: the drain is repeated after EINTR and not again after
  // success.
  EXPECT_EQ(drains, 2);
}

TEST_F(SeamPort, FailedWriteIsAFailureWithTheSystemsText) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{EIO, "Input/output error"},
               {ENXIO, "No such device or address"},
               {EBADF, "Bad file descriptor"}};
  for (const auto& c : cases) {
    sys.write = [&](int, const void*, size_t) -> ssize_t {
      errno = c.code;
      return -1;
    };
    port.reset();
    Open();
    EXPECT_FALSE(SendComm(port, "ABC", err)) << c.text;
    EXPECT_EQ(err, "Cannot write to serial port " + pty.SlavePath() + ": " + c.text);
  }
}

// The open's own calls: a missing device, and a device another program has
// locked (the lock's "would block" is told as busy).
TEST_F(SeamPort, FailedOpenCallsGiveTheSystemsReason) {
  const struct {
    const char* call;
    int code;
    const char* reason;
  } cases[] = {{"open", ENOENT, "No such file or directory"},
               {"flock", EWOULDBLOCK, "Device or resource busy"}};
  for (const auto& c : cases) {
    // Clears the fake of the row before; otherwise the flock row would still fail in open and not
    // get as far as the lock.
    sys = {};
    const std::string call = c.call;
    if (call == "open") {
      sys.open = [&](const char*, int) {
        errno = c.code;
        return -1;
      };
    } else {
      // The text of EWOULDBLOCK itself on Linux is "Resource temporarily unavailable"; the row
      // expects EBUSY's text instead.
      sys.flock = [&](int, int) {
        errno = c.code;
        return -1;
      };
    }
    const OpResult opened = OpenPosixSerialPort(pty.SlavePath(), 9600, port, sys);
    EXPECT_EQ(opened.openFailure.openCode, kOpenFailed) << call;
    EXPECT_FALSE(opened) << call;
    EXPECT_FALSE(port) << call;
    EXPECT_EQ(opened.openFailure.reason, c.reason) << call;
  }
  sys = {};
  Open();  // nothing of the failed opens holds the device
}

// Regression: a speed change the driver refused was reported as done.
TEST_F(SeamPort, RegressionRefusedSpeedWasReportedAsSuccess) {
  bool refuse = false;
  sys.tcsetattr = [&](int fd, int actions, const termios* t) {
    if (!refuse) return ::tcsetattr(fd, actions, t);
    errno = EIO;
    return -1;
  };
  Open();
  refuse = true;
  EXPECT_FALSE(port->SetSpeed(19200, err));
  EXPECT_EQ(err, "Cannot set the speed of serial port " + pty.SlavePath() + ": Input/output error");
  EXPECT_EQ(port->LineSpeed(), 9600) << "the previous speed stays";
  refuse = false;
  EXPECT_TRUE(port->SetSpeed(19200, err)) << err;
  EXPECT_EQ(port->LineSpeed(), 19200);
}

TEST_F(SeamPort, WriteThatCannotProceedTimesOutAfterItsBound) {
  UseFakeClock();
  sys.write = [](int, const void*, size_t) -> ssize_t {
    errno = EAGAIN;
    return -1;
  };
  // Each wait ends at once in real time but moves the clock by its full timeout; without that step
  // the port's time limit would come no nearer.
  sys.poll = [this](pollfd*, nfds_t, int timeoutMs) {
    Advance(timeoutMs);
    return 0;
  };
  Open();
  EXPECT_FALSE(SendComm(port, "12345", err));
  EXPECT_EQ(
      err, "Cannot write to serial port " + pty.SlavePath() + ": timed out with 0 of 5 bytes sent");
  // The bound is 100 ms a byte plus 1000 ms: 1500 ms for 5 bytes. The exact match also means that
  // the last wait is cut to the time left.
  EXPECT_EQ(fakeNow, std::chrono::milliseconds(100 * 5 + 1000));
}

TEST_F(SeamPort, OutputThatNeverDrainsTimesOut) {
  UseFakeClock();
  // Just the count of unsent bytes is faked; other requests go to the terminal. The write itself
  // succeeds, so the time runs out in the wait after it.
  sys.ioctlInt = [](int fd, unsigned long request, int* value) {
    if (request != TIOCOUTQ) return ::ioctl(fd, request, value);
    *value = 7;  // held back by flow control
    return 0;
  };
  sys.poll = [this](pollfd* fds, nfds_t count, int timeoutMs) {
    Advance(timeoutMs);
    // A poll without descriptors is a plain pause and simply ends; one with descriptors asks the
    // terminal with timeout 0, so no real time passes.
    return count == 0 ? 0 : ::poll(fds, count, 0);
  };
  Open();
  EXPECT_FALSE(SendComm(port, "1234567", err));
  EXPECT_EQ(err, "Cannot write to serial port " + pty.SlavePath() +
                     ": timed out with 7 bytes not yet sent");
  EXPECT_EQ(fakeNow, std::chrono::milliseconds(100 * 7 + 1000));
}

// A receive queue that holds more than one read piece: every byte is taken,
// in order, and no read asks for more than the 4096-byte buffer.
TEST_F(SeamPort, ReadTakesALongQueueInPiecesWithoutLoss) {
  Bytes queue;
  // 251 divides neither 1500 nor 4096, so bytes a whole piece apart differ and a lost, repeated or
  // swapped piece shows in the comparison.
  for (int i = 0; i < 10000; ++i) queue.push_back(static_cast<char>(i % 251));
  size_t taken = 0, largestRequest = 0;
  int reads = 0;
  sys.ioctlInt = [&](int fd, unsigned long request, int* value) {
    if (request != FIONREAD) return ::ioctl(fd, request, value);
    *value = static_cast<int>(queue.size() - taken);
    return 0;
  };
  sys.read = [&](int, void* buffer, size_t count) -> ssize_t {
    largestRequest = std::max(largestRequest, count);
    if (++reads % 3 == 0) {
      errno = EINTR;
      return -1;
    }
    // A read gives at most 1500 bytes, fewer than the buffer holds, so a short read must not be
    // taken for the end of the queue.
    const size_t n = std::min({count, queue.size() - taken, size_t{1500}});
    if (n == 0) {
      errno = EAGAIN;
      return -1;
    }
    std::memcpy(buffer, queue.data() + taken, n);
    taken += n;
    return static_cast<ssize_t>(n);
  };
  Open();
  Bytes data;
  ASSERT_TRUE(ReadComm(port, data, err));
  EXPECT_TRUE(data == queue);
  EXPECT_LE(largestRequest, 4096u);
}

TEST_F(SeamPort, FailingReadOrQueryGivesReadFailureAndTheSystemsText) {
  sys.read = [](int, void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  Open();
  ASSERT_TRUE(pty.WriteMaster("abc"));
  // The bytes must have reached the slave first: with an empty queue the port could find nothing
  // to read and the failing read might not be called.
  ASSERT_TRUE(pty.WaitSlaveWaiting(3));
  Bytes data = "old";
  EXPECT_FALSE(ReadComm(port, data, err));
  EXPECT_EQ(err, "Failed to read data");
  EXPECT_TRUE(data.empty());
  // ReadComm reports one fixed text, while the port's own ReadWaiting gives the path and the
  // system's reason.
  EXPECT_FALSE(port->ReadWaiting(data, 10, err));
  EXPECT_EQ(err, "Cannot read from serial port " + pty.SlavePath() + ": Input/output error");

  sys.ioctlInt = [](int, unsigned long, int*) {
    errno = EIO;
    return -1;
  };
  port.reset();
  Open();
  size_t waiting = 0;
  EXPECT_FALSE(port->QueryWaiting(waiting, err));
  EXPECT_EQ(err, "Cannot query serial port " + pty.SlavePath() + ": Input/output error");
  EXPECT_FALSE(ReadComm(port, data, err));
  EXPECT_EQ(err, "Failed to read data");
}

TEST_F(SeamPort, WaitSurvivesInterruptionsAndFailsOnADeviceError) {
  int polls = 0;
  short portEvents = POLLIN;
  sys.poll = [&](pollfd* fds, nfds_t, int) {
    if (polls++ < 3) {
      errno = EINTR;
      return -1;
    }
    fds[0].revents = portEvents;
    fds[1].revents = 0;
    return 1;
  };
  Open();
  EXPECT_TRUE(port->WaitReceiveEvent());
  EXPECT_EQ(polls, 4);
  // An error outweighs waiting bytes: POLLERR with POLLIN fails, while POLLIN with POLLHUP, below,
  // still succeeds.
  for (short events : {short(POLLERR), short(POLLERR | POLLIN), short(POLLHUP), short(POLLNVAL)}) {
    portEvents = events;
    EXPECT_FALSE(port->WaitReceiveEvent()) << events;
  }
  portEvents = POLLIN | POLLHUP;  // line hung up with bytes still to take
  EXPECT_TRUE(port->WaitReceiveEvent());
}

}  // namespace
}  // namespace lumora
