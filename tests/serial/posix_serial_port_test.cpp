// The serial port over a real pseudo-terminal: the test plays the display on
// the master side.
#include "serial/posix_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "common/hex.h"
#include "pty_pair.h"
#include "serial/port_connection.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;

// The counter is an int because a char cannot reach 256, and the loop would not end.
Bytes AllByteValues() {
  Bytes data;
  for (int v = 0; v < 256; ++v) data.push_back(static_cast<char>(v));
  return data;
}

// Makes data in which a lost, doubled or swapped piece shows. Since 7 is odd, each block of 256
// bytes holds every value once, and i / 256 shifts each block by one: byte 0 is 0x00 and byte 256
// is 0x01. The pattern repeats only after 65536 bytes.
Bytes Pattern(size_t count) {
  Bytes data(count, '\0');
  for (size_t i = 0; i < count; ++i) data[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return data;
}

// Gives each test a new pseudo-terminal with the port under test open on its slave side at 9600,
// while the test reads and writes the master side as the display would.
class PortOverPty : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test's body from running, so the tests may use port without
  // checking it.
  void SetUp() override {
    ASSERT_FALSE(pty.SlavePath().empty());
    ASSERT_TRUE(OpenCommPort(port, pty.SlavePath(), 9600));
    ASSERT_TRUE(port);
  }

  // Runs a receive wait on another thread and calls trigger until it ends
  // (at most 5 s); gives the wait's result, or nothing when it did not end.
  std::optional<bool> WaitEndedBy(const std::function<void()>& trigger) {
    auto wait = std::async(std::launch::async, [this] { return port->WaitReceiveEvent(); });
    // 500 rounds of 10 ms make the 5 s. The trigger is repeated because the thread may not be
    // waiting yet at the first call, and a rearm made before the wait is not remembered. Triggers
    // therefore have to bear being called more than once.
    for (int i = 0; i < 500; ++i) {
      trigger();
      if (wait.wait_for(10ms) == std::future_status::ready) return wait.get();
    }
    // The future's destructor blocks until the thread ends, so returning with the wait still
    // pending would hang the test instead of failing it.
    port->RearmReceiveEvent();  // release the thread before failing
    wait.wait();
    return std::nullopt;
  }

  // Members are destroyed in reverse order, so the port goes before the terminal it is open on.
  PtyPair pty;
  CommHandle port;
  std::string err;
};

// The bytes added at the end are those a terminal may treat specially: 0x0D and 0x0A in line-end
// translation, 0x11 and 0x13 in flow control. Comparing as hex keeps a failure readable.
TEST_F(PortOverPty, WrittenBytesArriveExactlyIncludingLineControlAndZeroBytes) {
  const Bytes data = AllByteValues() + MakeBytes({0x00, 0x0D, 0x0A, 0x11, 0x13, 0x00});
  ASSERT_TRUE(SendComm(port, data, err)) << err;
  EXPECT_EQ(err, "OK");
  EXPECT_EQ(BytesToHex(pty.ReadMaster(data.size())), BytesToHex(data));
}

// The stale text shows that err is written on success as well. The one byte sent afterwards marks
// the end: the master asks for two bytes, and getting just 0C within 200 ms proves that nothing
// came before it.
TEST_F(PortOverPty, EmptyWriteSucceedsAndSendsNothing) {
  err = "stale";
  EXPECT_TRUE(SendComm(port, Bytes(), err));
  EXPECT_EQ(err, "OK");
  ASSERT_TRUE(SendComm(port, MakeBytes({0x0C}), err));
  EXPECT_EQ(BytesToHex(pty.ReadMaster(2, 200ms)), "0C");
}

// The reader has to be running before the write starts, as 200 KiB do not fit the terminal's
// buffers and the write can only finish while they are drained. The plain comparison avoids
// printing all the data on a mismatch.
TEST_F(PortOverPty, WriteLargerThanTheLineBuffersCompletesWhileTheFarEndReads) {
  const Bytes data = Pattern(200 * 1024);
  auto reader = std::async(std::launch::async, [&] { return pty.ReadMaster(data.size(), 20s); });
  ASSERT_TRUE(SendComm(port, data, err)) << err;
  EXPECT_TRUE(reader.get() == data);
}

// Nothing waiting counts as a failed read, and the caller's old data is cleared, so it cannot be
// mistaken for new.
TEST_F(PortOverPty, ReadWithNothingWaitingFailsWithEmptyData) {
  Bytes data = "left over";
  EXPECT_FALSE(ReadComm(port, data, err));
  EXPECT_EQ(err, "Failed to read data");
  EXPECT_TRUE(data.empty());
}

TEST_F(PortOverPty, ReadReturnsEveryWaitingByteIncludingZeroBytes) {
  const Bytes sent = AllByteValues() + MakeBytes({0x00, 0x00, 0x0D, 0x0A});
  ASSERT_TRUE(pty.WriteMaster(sent));
  // A read takes what is there at that moment. Without this wait it could come early and return
  // only part of the 260 bytes.
  ASSERT_TRUE(pty.WaitSlaveWaiting(sent.size()));
  Bytes data;
  ASSERT_TRUE(ReadComm(port, data, err));
  EXPECT_EQ(err, "OK");
  EXPECT_EQ(BytesToHex(data), BytesToHex(sent));
}

TEST_F(PortOverPty, StreamBeyondTheReceiveQueueArrivesWholeOverSeveralReads) {
  const Bytes sent = Pattern(10000);
  auto writer = std::async(std::launch::async, [&] { return pty.WriteMaster(sent); });
  Bytes received;
  while (received.size() < sent.size()) {
    ASSERT_TRUE(port->WaitReceiveEvent());
    Bytes piece;
    // A read that fails here is no error: the wait may end with nothing left to read, and the loop
    // simply waits again. Only the total and its order count.
    if (ReadComm(port, piece, err)) received += piece;
  }
  EXPECT_TRUE(writer.get());
  EXPECT_TRUE(received == sent);
}

// The kernel's exclusive flag on a terminal does not stop root, so passing as root takes a check
// beyond that flag.
TEST_F(PortOverPty, SecondOpenOfTheSamePortFailsAlsoForRoot) {
  CommHandle other;
  const OpResult second = OpenCommPort(other, pty.SlavePath(), 9600);
  EXPECT_FALSE(second);
  EXPECT_EQ(second.openFailure.openCode, kOpenFailed);
  EXPECT_FALSE(other);
  EXPECT_EQ(second.openFailure.systemError, EBUSY);
  EXPECT_EQ(second.openFailure.reason, "Device or resource busy");

  // By name the same failure comes back unchanged, with the open-error text.
  SerialContext ctx;
  const OpResult byName = ConnectDisplay(ctx, pty.SlavePath(), 9600);
  EXPECT_FALSE(byName);
  EXPECT_EQ(byName.error, " Error opening serial port!");
  EXPECT_EQ(byName.openFailure.reason, "Device or resource busy");
  EXPECT_EQ(byName.openFailure.systemError, EBUSY);
  EXPECT_FALSE(ctx.DisplayPort);
}

TEST_F(PortOverPty, ReopenAfterCloseWorks) {
  // Closing also empties the handle. The reopen needs that, because an open on a handle that still
  // holds a port is refused.
  CloseCommHandle(port);
  EXPECT_FALSE(port);
  const OpResult reopened = OpenCommPort(port, pty.SlavePath(), 9600);
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(reopened.openFailure.failed);
  EXPECT_EQ(reopened.openFailure.reason, "");
  ASSERT_TRUE(SendComm(port, "A", err)) << err;
  EXPECT_EQ(pty.ReadMaster(1), "A");
}

// A port held while it is closed: another opener is refused until the hold
// ends, and the port opens again through the hold, at a new speed, working.
TEST_F(PortOverPty, HoldKeepsThePortFromOthersBetweenCloseAndReopen) {
  // The terminal's exclusive flag, as any user of it sees it.
  const auto exclusive = [this] {
    int flag = -1;
    return ::ioctl(pty.SlaveFd(), TIOCGEXCL, &flag) == 0 ? flag : -1;
  };
  // The hold has to be taken while the port is still open; taken after the close, it would leave a
  // gap for another opener.
  std::unique_ptr<PortHold> hold = port->Hold();
  ASSERT_TRUE(hold);
  CloseCommHandle(port);
  EXPECT_EQ(exclusive(), 1);
  CommHandle other;
  EXPECT_EQ(OpenCommPort(other, pty.SlavePath(), 9600).openFailure.systemError, EBUSY);

  // Passing the hold is what lets this open through, where the one without it just got EBUSY.
  ASSERT_TRUE(OpenCommPort(port, pty.SlavePath(), 115200, hold.get()));
  EXPECT_EQ(port->LineSpeed(), 115200);
  ASSERT_TRUE(SendComm(port, "A", err)) << err;
  EXPECT_EQ(pty.ReadMaster(1), "A");
  EXPECT_EQ(OpenCommPort(other, pty.SlavePath(), 9600).openFailure.openCode, kOpenFailed);

  // Neither the port nor the hold alone frees it, nor ends its exclusive
  // use; both together do.
  hold.reset();
  EXPECT_EQ(OpenCommPort(other, pty.SlavePath(), 9600).openFailure.openCode, kOpenFailed);
  EXPECT_EQ(exclusive(), 1);
  CloseCommHandle(port);
  EXPECT_EQ(exclusive(), 0);
  EXPECT_TRUE(OpenCommPort(other, pty.SlavePath(), 9600));
}

// /dev/null is no serial port, yet the answer is "already open" and not "open failed": the handle
// is checked before the path is tried.
TEST_F(PortOverPty, OpenOnAHeldHandleChangesNothing) {
  SerialPort* const held = port.get();
  EXPECT_EQ(OpenCommPort(port, "/dev/null", 9600).openFailure.openCode, kOpenAlreadyOpen);
  EXPECT_EQ(port.get(), held);
}

TEST_F(PortOverPty, SpeedIsSeenByTheFarEndWithEightNoneOne) {
  // 2400 comes last on purpose, as the unknown speed after the loop has to leave exactly that one
  // in place.
  for (const auto& [baud, constant] : {std::pair{115200, B115200}, std::pair{2400, B2400}}) {
    SetCommSpeed(port, baud);
    const termios line = pty.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), constant) << baud;
    EXPECT_EQ(cfgetispeed(&line), constant) << baud;
    // The mask picks out the size, parity and stop-bit flags; CS8 alone means eight data bits, no
    // parity and one stop bit.
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8)) << baud;
  }
  SetCommSpeed(port, 12345);  // no such speed: the line keeps the last one
  const termios line = pty.LineSettings();
  EXPECT_EQ(cfgetospeed(&line), B2400);
}

TEST(PortOpen, OpenAtASpeedKeepsTheLineSettingsItDoesNotOwn) {
  PtyPair pty;
  termios found{};
  ASSERT_EQ(tcgetattr(pty.SlaveFd(), &found), 0);
  // These three settings are made unusual first, so that finding them after the open shows they
  // were kept and not merely defaults. The stop character is normally 0x13, here 0x05.
  found.c_iflag |= IXOFF;
  found.c_cflag |= CLOCAL;
  found.c_cc[VSTOP] = 0x05;
  ASSERT_EQ(tcsetattr(pty.SlaveFd(), TCSANOW, &found), 0);

  CommHandle port;
  ASSERT_TRUE(OpenCommPort(port, pty.SlavePath(), 19200));
  const termios line = pty.LineSettings();
  EXPECT_EQ(cfgetospeed(&line), B19200);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(line.c_iflag & IXOFF, 0u);
  EXPECT_NE(line.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(line.c_cc[VSTOP], 0x05);
}

// An empty name and a bare name go through the same failure path as a missing device. The ordinary
// file does open, but is refused as not being a terminal.
TEST(PortOpen, FailuresGiveCodeTwoWithTheSystemsReason) {
  char fileTemplate[] = "/tmp/lumora-serial-test-XXXXXX";
  const int fd = mkstemp(fileTemplate);
  ASSERT_GE(fd, 0);
  // Only the file's name is needed from here on. The checks in the loop are EXPECTs, so the unlink
  // at the end is reached even when a case fails.
  close(fd);
  const struct {
    const char* what;
    std::string path;
    int code;
    const char* reason;
  } cases[] = {
      {"missing device", "/dev/lumora-no-such-port", ENOENT, "No such file or directory"},
      {"empty name", "", ENOENT, "No such file or directory"},
      {"ordinary file", fileTemplate, ENOTTY, "Not a serial device"},
      {"name in /dev", "lumora-no-such-port", ENOENT, "No such file or directory"},
  };
  for (const auto& c : cases) {
    CommHandle port;
    const OpResult opened = OpenCommPort(port, c.path, 9600);
    EXPECT_FALSE(opened) << c.what;
    EXPECT_EQ(opened.openFailure.openCode, kOpenFailed) << c.what;
    EXPECT_FALSE(port) << c.what;
    EXPECT_EQ(opened.openFailure.systemError, c.code) << c.what;
    EXPECT_EQ(opened.openFailure.reason, c.reason) << c.what;
  }
  unlink(fileTemplate);
}

TEST_F(PortOverPty, WaitEndsWithTrueWhenBytesArrive) {
  bool sent = false;
  const auto result = WaitEndedBy([&] {
    // The trigger runs every 10 ms, and the flag keeps it from writing a second byte once the
    // first has gone out.
    if (!sent) sent = pty.WriteMaster("x");
  });
  EXPECT_EQ(result, std::optional<bool>(true));
}

// A rearm wakes the wait that is pending and leaves no mark for the next one. The 100 ms without a
// result show that the later wait still blocks, until a byte ends it.
TEST_F(PortOverPty, RearmEndsAPendingWaitButNotALaterOne) {
  EXPECT_EQ(WaitEndedBy([&] { port->RearmReceiveEvent(); }), std::optional<bool>(true));

  port->RearmReceiveEvent();  // no wait pending now
  auto later = std::async(std::launch::async, [&] { return port->WaitReceiveEvent(); });
  EXPECT_EQ(later.wait_for(100ms), std::future_status::timeout);
  ASSERT_TRUE(pty.WriteMaster("y"));
  EXPECT_TRUE(later.get());
}

// A read on one thread releases a wait on another, even when the read itself finds nothing.
TEST_F(PortOverPty, ReadEndsAPendingWait) {
  Bytes data;
  EXPECT_EQ(WaitEndedBy([&] { ReadComm(port, data, err); }), std::optional<bool>(true));
}

// False from the wait means the line is gone, while true means "look for bytes". The failure
// lasts, so a receive loop has to stop on false, or it would spin.
TEST_F(PortOverPty, HungUpLineMakesTheWaitFailAndTheWriteReportTheSystemsText) {
  EXPECT_EQ(WaitEndedBy([&] { pty.HangUp(); }), std::optional<bool>(false));
  EXPECT_FALSE(port->WaitReceiveEvent());  // and every wait after it
  EXPECT_FALSE(SendComm(port, "z", err));
  EXPECT_EQ(err, "Cannot write to serial port " + pty.SlavePath() + ": Input/output error");
}

// Unlike a rearm, a stop request is remembered: made before the wait, it still ends it at once. A
// stopped wait gives false, as a hung-up line does.
TEST_F(PortOverPty, StopRequestEndsAWaitAlsoWhenMadeBeforeIt) {
  StopSignal early;
  early.Request();
  EXPECT_FALSE(port->WaitReceiveEventOrStop(early));

  StopSignal later;
  auto wait = std::async(std::launch::async, [&] { return port->WaitReceiveEventOrStop(later); });
  EXPECT_EQ(wait.wait_for(50ms), std::future_status::timeout);
  later.Request();
  EXPECT_FALSE(wait.get());
}

TEST(PortClose, ClosingThePortEndsAPendingWaitBeforeTheDeviceGoes) {
  PtyPair pty;
  // The wait's poll (on the port and its wake-up descriptor) tells the test
  // that the wait is pending.
  std::promise<void> pending;
  // A promise may be set only once and a second set_value throws, while poll may be called many
  // times.
  std::once_flag once;
  PosixSysCalls sys;
  sys.poll = [&](pollfd* fds, nfds_t count, int timeoutMs) {
    // Two descriptors mark the wait's own poll, so a poll on the port alone does not count as the
    // wait.
    if (count == 2) std::call_once(once, [&] { pending.set_value(); });
    return ::poll(fds, count, timeoutMs);
  };
  CommHandle port;
  ASSERT_TRUE(OpenPosixSerialPort(pty.SlavePath(), 9600, port, sys));
  // The thread gets the plain pointer because the close below changes the handle, which it must
  // not read at the same time.
  SerialPort* const raw = port.get();
  auto wait = std::async(std::launch::async, [raw] { return raw->WaitReceiveEvent(); });
  // Without this the close could win the race, and the thread would then call into a port that no
  // longer exists.
  pending.get_future().wait();
  CloseCommHandle(port);  // returns only after the waiter has left the port
  EXPECT_FALSE(port);
  EXPECT_FALSE(wait.get());
  // The device is free again.
  EXPECT_TRUE(OpenCommPort(port, pty.SlavePath(), 9600));
}

}  // namespace
}  // namespace lumora
