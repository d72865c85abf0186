// The open-error texts, the display connection pair and what the serial
// operations do without an open port.
#include "serial/serial_link.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "pty_pair.h"
#include "serial/open_error_text.h"
#include "serial/port_connection.h"

namespace lumora {
namespace {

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
    std::string text = "old";
    OpenErrorText(c.lang, c.code, c.prefix, text);
    EXPECT_EQ(text, c.text) << c.lang << "/" << c.code;
  }
}

TEST(ConnectDisplay, EmptyPortNameGivesTwoAndOpensNothing) {
  for (const auto& [lang, text] :
       {std::pair<uint32_t, std::string>{1033, " Error opening serial port!"},
        {2052, " 打开串口出错，此串口不存在或被占用!"}}) {
    SerialContext ctx;
    ctx.LanguageId = lang;
    std::string err;
    EXPECT_EQ(ConnectDisplay(ctx, "", 9600, err), PortOpenResult::NoPortName);
    EXPECT_EQ(err, text);
    EXPECT_FALSE(ctx.DisplayPort);
  }
}

TEST(ConnectDisplay, MissingDeviceGivesThreeWithTheReasonForTheCommandLine) {
  SerialContext ctx;
  std::string err = "untouched?";
  OpenFailure failure;
  EXPECT_EQ(ConnectDisplay(ctx, "/dev/lumora-no-such-port", 9600, err, &failure),
            PortOpenResult::Failed);
  EXPECT_EQ(err, " Error opening serial port!");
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
  std::string err;
  OpenFailure failure;
  EXPECT_EQ(ConnectDisplay(ctx, pty.SlavePath(), 12345, err, &failure), PortOpenResult::Failed);
  EXPECT_EQ(err, " Error opening serial port!");
  EXPECT_EQ(failure.reason, "Unsupported speed: 12345 baud");
  EXPECT_FALSE(ctx.DisplayPort);

  const auto speed = [&pty] {
    const termios t = pty.LineSettings();
    return cfgetospeed(&t);
  };
  ASSERT_EQ(ConnectDisplay(ctx, pty.SlavePath(), 19200, err), PortOpenResult::Opened);
  EXPECT_FALSE(SetCommSpeed(ctx.DisplayPort, 12345));
  EXPECT_EQ(speed(), B19200);
  EXPECT_TRUE(SetCommSpeed(ctx.DisplayPort, 115200));
  EXPECT_EQ(speed(), B115200);
}

TEST(ConnectDisplay, ConnectTwiceThenDisconnect) {
  PtyPair pty;
  SerialContext ctx;
  std::string err = "untouched";
  ASSERT_EQ(ConnectDisplay(ctx, pty.SlavePath(), 9600, err), PortOpenResult::Opened);
  EXPECT_EQ(err, "untouched");
  EXPECT_TRUE(ctx.DisplayPort);
  EXPECT_EQ(ConnectDisplay(ctx, pty.SlavePath(), 9600, err), PortOpenResult::Failed);
  EXPECT_EQ(err, " This serial port already opened!");
  EXPECT_TRUE(ctx.DisplayPort);

  // The transfer handle cannot take the port while the display handle has it.
  EXPECT_EQ(OpenCommPort(ctx.TransferPort, pty.SlavePath(), 9600), kOpenFailed);
  EXPECT_TRUE(DisconnectDisplay(ctx));
  EXPECT_FALSE(ctx.DisplayPort);
  EXPECT_EQ(OpenCommPort(ctx.TransferPort, pty.SlavePath(), 9600), kOpenOk);
}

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
