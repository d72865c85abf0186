// The open-error texts, the display connection pair and what the serial
// operations do without an open port.
#include "serial/serial_link.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "pty_pair.h"
#include "serial/open_error_text.h"
#include "serial/port_connection.h"

namespace lumora {
namespace {

// The codes are those an open reports in openCode, the numbers are Windows language ids: 1033 is
// English, 2052 Simplified Chinese, 1031 German. A code outside the table puts its number into the
// text, and the prefix goes in front as it stands.
TEST(OpenErrorText, TableInBothLanguages) {
  const struct {
    uint32_t lang;
    int code;
    const char* prefix;
    const char* text;
  } cases[] = {
      {1033, 0, "", " This serial port already opened!"},
      {1033, 1, "", " OK!"},
      {1033, 2, "", " Error opening serial port!"},
      {1033, 3, "", " Cannot setup comm buffer!"},
      {1033, 4, "", " Unable to create event!"},
      {1033, 7, "", "  Unknown Error 7!"},
      {1031, 2, "", " Error opening serial port!"},  // any other language: English
      {1033, 2, "COM3", "COM3 Error opening serial port!"},
      {2052, 0, "", " 此串口已经打开!"},
      {2052, 1, "", " OK!"},
      {2052, 2, "", " 打开串口出错，此串口不存在或被占用!"},
      {2052, 3, "", " 初始化缓冲区出错!"},
      {2052, 4, "", " 无法创建事件!"},
      {2052, 5, "", "  未知错误 5!"},
  };
  for (const auto& c : cases) {
    // The old content shows that the text is replaced and not added to.
    std::string text = "old";
    OpenErrorText(c.lang, c.code, c.prefix, text);
    EXPECT_EQ(text, c.text) << c.lang << "/" << c.code;
  }
}

// The empty reason tells this from a refusal by the system: OpenCommPort with an empty name
// reports "No such file or directory", so ConnectDisplay answers here before it tries to open
// anything.
TEST(ConnectDisplay, EmptyPortNameGivesTwoAndOpensNothing) {
  for (const auto& [lang, text] :
       {std::pair<uint32_t, std::string>{1033, " Error opening serial port!"},
        {2052, " 打开串口出错，此串口不存在或被占用!"}}) {
    SerialContext ctx;
    ctx.LanguageId = lang;
    const OpResult opened = ConnectDisplay(ctx, "", 9600);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error, text);
    EXPECT_TRUE(opened.openFailure.failed);
    EXPECT_EQ(opened.openFailure.openCode, kOpenFailed);
    EXPECT_EQ(opened.openFailure.reason, "");
    EXPECT_FALSE(ctx.DisplayPort);
  }
}

// The two texts go to different places: error holds the general sentence from the table, while
// openFailure carries the system's own reason and errno for callers that want the cause.
TEST(ConnectDisplay, MissingDeviceGivesThreeWithTheReasonForTheCommandLine) {
  SerialContext ctx;
  const OpResult opened = ConnectDisplay(ctx, "/dev/lumora-no-such-port", 9600);
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error, " Error opening serial port!");
  const OpenFailure& failure = opened.openFailure;
  EXPECT_TRUE(failure.failed);
  EXPECT_EQ(failure.reason, "No such file or directory");
  EXPECT_EQ(failure.systemError, ENOENT);
}

// Regression: an open at a speed the port has no setting for left the port
// open at whatever speed it had. The open fails and names the speed, and the
// device is free again for an open at a real speed.
TEST(ConnectDisplay, RegressionUnknownSpeedLeftThePortOpenAtItsOldSpeed) {
  PtyPair pty;
  SerialContext ctx;
  const OpResult refused = ConnectDisplay(ctx, pty.SlavePath(), 12345);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, " Error opening serial port!");
  EXPECT_EQ(refused.openFailure.reason, "Unsupported speed: 12345 baud");
  EXPECT_FALSE(ctx.DisplayPort);
  // Starting at -1 keeps an unwritten flag from passing as 0. The flag belongs to the terminal and
  // not to one descriptor, and the test's own slave descriptor keeps the terminal in being, so a
  // flag left set would still show here.
  int exclusiveFlag = -1;
  ASSERT_EQ(::ioctl(pty.SlaveFd(), TIOCGEXCL, &exclusiveFlag), 0);
  EXPECT_EQ(exclusiveFlag, 0) << "the refused open left the terminal in exclusive use";

  const auto speed = [&pty] {
    const termios t = pty.LineSettings();
    return cfgetospeed(&t);
  };
  // The same context is used again, which works only because the refused open left DisplayPort
  // empty.
  const OpResult opened = ConnectDisplay(ctx, pty.SlavePath(), 19200);
  ASSERT_TRUE(opened) << opened.error;
  // On an open port an unknown speed is refused as well, but the port stays open at 19200 and
  // takes the next valid speed.
  EXPECT_FALSE(SetCommSpeed(ctx.DisplayPort, 12345));
  EXPECT_EQ(speed(), B19200);
  EXPECT_TRUE(SetCommSpeed(ctx.DisplayPort, 115200));
  EXPECT_EQ(speed(), B115200);
}

TEST(ConnectDisplay, ConnectTwiceThenDisconnect) {
  PtyPair pty;
  SerialContext ctx;
  const OpResult opened = ConnectDisplay(ctx, pty.SlavePath(), 9600);
  ASSERT_TRUE(opened) << opened.error;
  EXPECT_EQ(opened.error, "OK");
  EXPECT_FALSE(opened.openFailure.failed);
  EXPECT_TRUE(ctx.DisplayPort);
  // Connecting again is refused because the context already holds a port, and that port has to
  // survive the refusal. To change ports, a caller disconnects first.
  const OpResult again = ConnectDisplay(ctx, pty.SlavePath(), 9600);
  EXPECT_FALSE(again);
  EXPECT_EQ(again.error, " This serial port already opened!");
  EXPECT_EQ(again.openFailure.openCode, kOpenAlreadyOpen);
  EXPECT_TRUE(ctx.DisplayPort);

  // The transfer handle cannot take the port while the display handle has it.
  EXPECT_EQ(OpenCommPort(ctx.TransferPort, pty.SlavePath(), 9600).openFailure.openCode,
            kOpenFailed);
  DisconnectDisplay(ctx);
  EXPECT_FALSE(ctx.DisplayPort);
  EXPECT_TRUE(OpenCommPort(ctx.TransferPort, pty.SlavePath(), 9600));
}

// Callers need not check a handle first. Sending and reading fail with a text, and the read clears
// old data. Setting a speed counts as success, so its result does not tell whether a port is open.
TEST(SerialLink, OperationsOnAnEmptyHandle) {
  CommHandle none;
  std::string err;
  EXPECT_FALSE(SendComm(none, "A", err));
  EXPECT_EQ(err, "The serial port is not open");
  Bytes data = "old";
  EXPECT_FALSE(ReadComm(none, data, err));
  EXPECT_EQ(err, "Failed to read data");
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(SetCommSpeed(none, 115200));  // nothing happens
  CloseCommHandle(none);
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace lumora
