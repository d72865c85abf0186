// The line settings as pure functions on a termios record: each helper
// changes only the fields it is about, so settings the port was found with
// (flow control, modem lines, control characters) survive an open.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "case_names.h"
#include "serial/posix_line_settings.h"

namespace lumora {
namespace {

// A line as a terminal might be found: cooked, 7-O-2 at 4800 with hardware
// and input flow control and unusual control characters.
termios FoundLine() {
  termios t{};
  t.c_iflag =
      IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IMAXBEL | INPCK;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | HUPCL;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN | ECHOCTL;
  for (size_t i = 0; i < NCCS; ++i) t.c_cc[i] = static_cast<cc_t>(0x40 + i);
  cfsetispeed(&t, B4800);
  cfsetospeed(&t, B4800);
  return t;
}

struct HelperCase {
  const char* name;
  std::function<void(termios&)> apply;
  // The bits each flag field must change by (XOR of before and after).
  tcflag_t iflag, oflag, cflag, lflag;
};

void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.name; }

class LineSettingsHelper : public ::testing::TestWithParam<HelperCase> {};

TEST_P(LineSettingsHelper, ChangesExactlyItsOwnBits) {
  const HelperCase& c = GetParam();
  const termios before = FoundLine();
  termios after = before;
  c.apply(after);
  EXPECT_EQ(before.c_iflag ^ after.c_iflag, c.iflag);
  EXPECT_EQ(before.c_oflag ^ after.c_oflag, c.oflag);
  EXPECT_EQ(before.c_cflag ^ after.c_cflag, c.cflag);
  EXPECT_EQ(before.c_lflag ^ after.c_lflag, c.lflag);
  EXPECT_EQ(0, std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc));
  EXPECT_EQ(cfgetospeed(&after), B4800);
}

INSTANTIATE_TEST_SUITE_P(
    Helpers, LineSettingsHelper,
    ::testing::Values(HelperCase{"Raw", SetRaw,
                                 IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON,
                                 OPOST, CREAD, ECHO | ECHONL | ICANON | ISIG | IEXTEN},
                      HelperCase{"DataBits8", SetDataBits8, 0, 0, CS7 ^ CS8, 0},
                      HelperCase{"ParityNone", SetParityNone, 0, 0, PARENB | PARODD, 0},
                      HelperCase{"StopBits1", SetStopBits1, 0, 0, CSTOPB, 0}),
    CaseName());

TEST(LineSettings, Raw8N1GivesATransparentEightBitLineAndKeepsTheRest) {
  termios t = FoundLine();
  ASSERT_TRUE(SetRaw8N1(t, 19200));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(cfgetispeed(&t), B19200);
  EXPECT_EQ(cfgetospeed(&t), B19200);
  // Kept as found: flow control, modem-line handling, control characters.
  EXPECT_EQ(t.c_iflag & IXOFF, static_cast<tcflag_t>(IXOFF));
  EXPECT_EQ(t.c_cflag & (CRTSCTS | CLOCAL | HUPCL),
            static_cast<tcflag_t>(CRTSCTS | CLOCAL | HUPCL));
  EXPECT_EQ(t.c_cc[VSTART], FoundLine().c_cc[VSTART]);
  EXPECT_EQ(t.c_cc[VMIN], FoundLine().c_cc[VMIN]);
}

TEST(LineSettings, SpeedSetsBothDirectionsOrLeavesTheRecordAlone) {
  const struct {
    int baud;
    speed_t constant;
  } known[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
               {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const auto& row : known) {
    termios t = FoundLine();
    EXPECT_TRUE(SetSpeed(t, row.baud)) << row.baud;
    EXPECT_EQ(cfgetispeed(&t), row.constant) << row.baud;
    EXPECT_EQ(cfgetospeed(&t), row.constant) << row.baud;
  }
  const termios found = FoundLine();
  for (int unknown : {0, -9600, 12345}) {
    termios t = found;
    EXPECT_FALSE(SetSpeed(t, unknown)) << unknown;
    EXPECT_EQ(0, std::memcmp(&t, &found, sizeof t)) << unknown;
  }
}

}  // namespace
}  // namespace lumora
