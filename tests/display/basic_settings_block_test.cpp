// The basic-settings block and the date check, without a display.
#include <gtest/gtest.h>

#include <ostream>

#include "case_names.h"
#include "common/hex.h"
#include "settings/display_info_sync.h"
#include "settings/download_basic_set.h"
#include "settings/settings_json.h"

namespace lumora {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

struct DateCase {
  const char* name;
  std::chrono::year_month_day date;
  // Six bytes in hex, each holding one decimal digit: two for the year within its century, two for
  // the month, two for the day. 16 July 2020 gives 20, 07, 16 and so 02 00 00 07 01 06.
  const char* stamp;
  const char* expected;
};
// Test names carry the case name; print it instead of raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateCheckTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateCheckTest, StampAndExpectedAnswer) {
  const DateCase& c = GetParam();
  const DateCheck check = MakeDateCheck(c.date);
  EXPECT_EQ(check.stamp, c.stamp);
  EXPECT_EQ(check.expected, c.expected);
}

// Expected answers: low byte of the CRC-16/CCITT-FALSE of the six stamp bytes
// (02 00 00 07 01 06 -> 5337h, 00 09 01 02 03 01 -> FBCAh, 09 09 00 01 00 01 -> C99Fh).
INSTANTIATE_TEST_SUITE_P(
    Dates, DateCheckTest,
    ::testing::Values(
        DateCase{"July16of2020", year{2020} / month{7} / day{16}, "020000070106", "37"},
        DateCase{"December31of2009", year{2009} / month{12} / day{31}, "000901020301", "CA"},
        DateCase{"January1of1999", year{1999} / month{1} / day{1}, "090900010001", "9F"}),
    CaseName());

// Mostly distinct values, so that a swapped pair of header fields shows up in the block.
TDisplayInfo SampleInfo() {
  TDisplayInfo info;
  info.temp1 = 0;
  info.Baud_Rate = 4;
  info.temp2 = 0x07;
  info.Char_No = 12;
  info.Expand_Char_No = 17;
  info.Comm_No = 255;
  info.wel_mess1 = "AB";
  // The explicit length keeps the zero byte inside the text; built from the literal alone, the
  // string would end after "C".
  info.wel_mess2 = std::string("C\0D", 3);
  return info;
}

// The header is AA followed by the six number fields, seven bytes in all. The messages add 2 + 3
// bytes with no length or separator between them, which leaves 127 - 12 = 115 zeros.
TEST(BasicSettingsBlock, HeaderLinesThenZerosUpTo127Bytes) {
  const Bytes block = BuildBasicSettingsBlock(SampleInfo());
  ASSERT_EQ(block.size(), 127u);
  EXPECT_EQ(BytesToHex(block.substr(0, 12)), "AA0004070C11FF4142430044");
  EXPECT_EQ(block.substr(12), std::string(115, '\0'));
}

// 127 bytes is a minimum, not a limit: 70 + 60 characters after the seven header bytes make 137,
// with nothing cut and no zeros added.
TEST(BasicSettingsBlock, LongerContentIsSentWhole) {
  TDisplayInfo info = SampleInfo();
  info.wel_mess1 = std::string(70, 'x');
  info.wel_mess2 = std::string(60, 'y');
  const Bytes block = BuildBasicSettingsBlock(info);
  ASSERT_EQ(block.size(), 7u + 130u);
  EXPECT_EQ(block.substr(7), info.wel_mess1 + info.wel_mess2);
}

// The window's defaults, as DisplayInfoChange leaves them before a download.
TEST(BasicSettingsBlock, OfTheDefaults) {
  TDisplayInfo info;
  SettingsControls controls;
  ASSERT_TRUE(LoadDefaultSettings(info, controls));
  DisplayInfoChange(info, controls);
  const Bytes block = BuildBasicSettingsBlock(info);
  // The parts add up to the full block: 7 header bytes, 20 + 33 characters of text, 27 spaces and
  // 40 zeros make 127. The spaces belong to the message text, and the zero padding starts only
  // after them.
  const Bytes expected = MakeBytes({0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFF}) +
                         "*** VFD DISPLAY *** " + "**HAVE A NICE DAY AND THANK YOU**" +
                         std::string(27, ' ') + std::string(40, '\0');
  EXPECT_EQ(BytesToHex(block), BytesToHex(expected));
}

}  // namespace
}  // namespace lumora
