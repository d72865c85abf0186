// Low latency on open: the driver's serial flags (through the port's
// system-call seam, since a pseudo-terminal has none) and an FTDI adapter's
// latency timer (in a recorded sysfs tree), each set once the device is the
// tool's and put back on every way the device is let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pty_pair.h"
#include "serial/posix_low_latency.h"
#include "serial/posix_serial_port.h"
#include "serial/serial_link.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Flags a UART driver reports before the tool touches them.
constexpr int kDriverFlags = ASYNC_SKIP_TEST | ASYNC_AUTO_IRQ;

std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return text;
}

// A driver with serial flags behind the seam; every call of the open and
// close that matters is logged in order.
class LowLatencySeam : public ::testing::Test {
 protected:
  LowLatencySeam() {
    driver.flags = kDriverFlags;
    driver.baud_base = 115200;
    sys.flock = [this](int fd, int operation) {
      log.push_back("flock");
      return ::flock(fd, operation);
    };
    sys.tcsetattr = [this](int fd, int actions, const termios* t) {
      log.push_back("tcsetattr");
      return ::tcsetattr(fd, actions, t);
    };
    sys.ioctlSerial = [this](int, unsigned long request, serial_struct* info) {
      if (request == TIOCGSERIAL) {
        log.push_back("TIOCGSERIAL");
        if (getError) return Fail(getError);
        *info = driver;
        return 0;
      }
      log.push_back("TIOCSSERIAL " + Hex(info->flags));
      if (setError) return Fail(setError);
      driver = *info;
      return 0;
    };
    sys.close = [this](int fd) {
      log.push_back("close");
      return ::close(fd);
    };
  }

  static int Fail(int code) {
    errno = code;
    return -1;
  }

  OpResult Open(int baud = 9600) { return OpenPosixSerialPort(pty->SlavePath(), baud, port, sys); }

  std::unique_ptr<PtyPair> pty = std::make_unique<PtyPair>();
  PosixSysCalls sys;
  CommHandle port;
  serial_struct driver{};
  int getError = 0;  // errno of a refused TIOCGSERIAL, or 0
  int setError = 0;  // errno of a refused TIOCSSERIAL, or 0
  std::vector<std::string> log;
};

const std::string kLow = "TIOCSSERIAL " + Hex(kDriverFlags | ASYNC_LOW_LATENCY);
const std::string kBack = "TIOCSSERIAL " + Hex(kDriverFlags);

// Low latency only once the lock is the tool's (another program's port is
// never touched), before the line settings; the old flags back before the
// descriptor is closed.
TEST_F(LowLatencySeam, OpenSetsLowLatencyAfterTheLockAndCloseRestoresTheFlagsFirst) {
  const OpResult opened = Open();
  ASSERT_TRUE(opened) << opened.openFailure.reason;
  EXPECT_EQ(driver.flags, kDriverFlags | ASYNC_LOW_LATENCY);
  EXPECT_EQ(log, (std::vector<std::string>{"flock", "TIOCGSERIAL", kLow, "tcsetattr"}));
  log.clear();
  CloseCommHandle(port);
  EXPECT_EQ(log, (std::vector<std::string>{"TIOCGSERIAL", kBack, "close"}));
  EXPECT_EQ(driver.flags, kDriverFlags);
  EXPECT_EQ(driver.baud_base, 115200) << "the rest of the driver's settings stay";
}

// Every way the device is let go puts the flags back exactly once.
TEST_F(LowLatencySeam, FlagsComeBackOnEveryWayOut) {
  const struct {
    const char* name;
    std::function<void()> wayOut;
  } cases[] = {
      {"the port destroyed", [this] { port.reset(); }},
      // The device gone: the driver refuses, the descriptor is still closed.
      {"the port lost",
       [this] {
         pty->HangUp();
         setError = EIO;
         port.reset();
       }},
      // A transfer keeps the device through a hold while its port is opened
      // again: low latency stays until the last of them ends.
      {"the last hold ended",
       [this] {
         std::unique_ptr<PortHold> hold = port->Hold();
         ASSERT_TRUE(hold);
         port.reset();
         EXPECT_EQ(driver.flags, kDriverFlags | ASYNC_LOW_LATENCY) << "held";
         ASSERT_TRUE(hold->OpenAgain(115200, port));
         port.reset();
         EXPECT_EQ(driver.flags, kDriverFlags | ASYNC_LOW_LATENCY) << "still held";
         hold.reset();
       }},
  };
  for (const auto& c : cases) {
    pty = std::make_unique<PtyPair>();  // the lost case hangs its line up
    log.clear();
    driver.flags = kDriverFlags;
    setError = 0;
    ASSERT_TRUE(Open()) << c.name;
    c.wayOut();
    EXPECT_EQ(std::count(log.begin(), log.end(), kLow), 1) << c.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), kBack), 1) << c.name;
    ASSERT_GE(log.size(), 3u) << c.name;
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"TIOCGSERIAL", kBack, "close"}))
        << c.name;
  }
}

// An open that fails after the flags were set (a speed the line has no
// setting for) leaves the driver as it found it.
TEST_F(LowLatencySeam, FailedOpenAfterTheFlagsPutsThemBack) {
  const OpResult opened = Open(12345);
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.openFailure.reason, "Unsupported speed: 12345 baud");
  EXPECT_FALSE(port);
  EXPECT_EQ(
      log, (std::vector<std::string>{"flock", "TIOCGSERIAL", kLow, "TIOCGSERIAL", kBack, "close"}));
  EXPECT_EQ(driver.flags, kDriverFlags);
}

// Drivers that know no serial flags, or refuse them, or already run at low
// latency: the open goes on, the port works, and the close changes nothing.
TEST_F(LowLatencySeam, RefusedOrUnneededFlagsAreLeftAloneSilently) {
  const struct {
    const char* name;
    int getError;
    int setError;
    int flags;
  } cases[] = {
      {"pseudo-terminal (ENOTTY)", ENOTTY, 0, kDriverFlags},
      {"driver without serial flags (EINVAL)", EINVAL, 0, kDriverFlags},
      {"driver refuses the change", 0, EINVAL, kDriverFlags},
      {"already at low latency", 0, 0, kDriverFlags | ASYNC_LOW_LATENCY},
  };
  for (const auto& c : cases) {
    getError = c.getError;
    setError = c.setError;
    driver.flags = c.flags;
    const OpResult opened = Open();
    ASSERT_TRUE(opened) << c.name << ": " << opened.openFailure.reason;
    std::string err;
    EXPECT_TRUE(SendComm(port, "\x1B\x40", err)) << c.name << ": " << err;
    EXPECT_EQ(pty->ReadMaster(2), "\x1B\x40") << c.name;
    log.clear();
    CloseCommHandle(port);
    EXPECT_EQ(log, std::vector<std::string>{"close"}) << c.name;
    EXPECT_EQ(driver.flags, c.flags) << c.name;
  }
}

// The recorded sysfs tree of three USB serial ports (fixtures/usb-serial),
// copied for each test; the device names are mapped onto a pseudo-terminal.
class LatencyTimerTree : public ::testing::Test {
 protected:
  LatencyTimerTree() {
    fs::copy(LUMORA_SERIAL_FIXTURES "/usb-serial/devices", devices, fs::copy_options::recursive);
    sys.usbSerialDevices = devices;
    sys.open = [this](const char*, int flags) { return ::open(pty.SlavePath().c_str(), flags); };
  }

  std::string Timer(const std::string& tty) {
    return ReadTestFile(devices + "/" + tty + "/latency_timer");
  }

  PtyPair pty;
  testing::TempDir dir;
  const std::string devices = dir.File("devices");
  PosixSysCalls sys;
  CommHandle port;
};

TEST_F(LatencyTimerTree, FtdiTimerIsOneMillisecondForTheRunAndItsValueAfter) {
  const struct {
    const char* tty;
    bool hasTimer;
    const char* during;  // the timer's file while the port is open
    const char* after;
  } cases[] = {
      {"ttyUSB0", true, "1", "16"},     // FTDI at the driver's 16 ms
      {"ttyUSB1", false, "", ""},       // Prolific: no timer, nothing made
      {"ttyUSB2", true, "1\n", "1\n"},  // already 1 ms: left as it is
  };
  for (const auto& c : cases) {
    const std::string timer = devices + "/" + c.tty + "/latency_timer";
    ASSERT_TRUE(OpenPosixSerialPort(std::string("/dev/") + c.tty, 9600, port, sys)) << c.tty;
    EXPECT_EQ(fs::exists(timer), c.hasTimer) << c.tty;
    if (c.hasTimer) {
      EXPECT_EQ(Timer(c.tty), c.during) << c.tty;
    }
    CloseCommHandle(port);
    EXPECT_EQ(fs::exists(timer), c.hasTimer) << c.tty;
    if (c.hasTimer) {
      EXPECT_EQ(Timer(c.tty), c.after) << c.tty;
    }
  }
}

// An adapter unplugged during the run takes its sysfs folder with it: the
// close writes nothing and makes nothing in its place.
TEST_F(LatencyTimerTree, LostAdapterGetsNoTimerWrittenBack) {
  ASSERT_TRUE(OpenPosixSerialPort("/dev/ttyUSB0", 9600, port, sys));
  fs::remove_all(devices + "/ttyUSB0");
  pty.HangUp();
  CloseCommHandle(port);
  EXPECT_FALSE(fs::exists(devices + "/ttyUSB0"));
}

// A timer the user may not write (no udev rule, not root) stays as it is.
TEST_F(LatencyTimerTree, TimerThatCannotBeWrittenIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
  fs::permissions(devices + "/ttyUSB0/latency_timer", fs::perms::owner_read);
  ASSERT_TRUE(OpenPosixSerialPort("/dev/ttyUSB0", 9600, port, sys));
  EXPECT_EQ(Timer("ttyUSB0"), "16\n");
  CloseCommHandle(port);
  EXPECT_EQ(Timer("ttyUSB0"), "16\n");
}

// The timer of the device a name leads to: a stable by-id link names the
// ttyUSB it points at.
TEST(LatencyTimerFile, FollowsTheLinksOfTheDevicesName) {
  const testing::TempDir dev;
  WriteTestFile(dev.File("ttyUSB3"), "");
  fs::create_directories(dev.File("serial/by-id"));
  fs::create_symlink("../../ttyUSB3", dev.File("serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00"));
  EXPECT_EQ(LatencyTimerFile("/sys/x", dev.File("serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00")),
            "/sys/x/ttyUSB3/latency_timer");
  EXPECT_EQ(LatencyTimerFile("/sys/x", "/dev/ttyUSB9"), "/sys/x/ttyUSB9/latency_timer");
}

}  // namespace
}  // namespace lumora
