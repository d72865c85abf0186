#pragma once
// The basic-settings download: the initialize command, the date check that
// shows the display answers as its firmware does, and the settings block.
#include <chrono>
#include <string>

#include "common/bytes.h"
#include "common/op_result.h"
#include "serial/serial_context.h"
#include "settings/display_info.h"

namespace lumora {

// Shortest block the display takes; a longer one is sent whole.
inline constexpr size_t kBasicSettingsBlockSize = 127;

// AAh, temp1, Baud_Rate, temp2, Char_No, Expand_Char_No, Comm_No, the bytes of
// wel_mess1 and wel_mess2 joined without separators, then 00h bytes up to 127
// bytes.
Bytes BuildBasicSettingsBlock(const TDisplayInfo& info);

struct DateCheck {
  std::string stamp;     // twelve upper-case hex digits: 0Y 0Y 0M 0M 0D 0D
  std::string expected;  // the display's answer byte, two upper-case hex digits
};

// The date check of a day: the stamp holds the tens and units of the
// two-digit year, of the month and of the day, one byte each; the expected
// answer is the low byte of the CRC-16 over those six bytes (the rule the
// display's firmware applies to the stamp it receives). 16 July 2020 gives
// "020000070106" and "37".
DateCheck MakeDateCheck(const std::chrono::year_month_day& date);
// The same for today's local date.
DateCheck MakeDateCheck();
std::chrono::year_month_day LocalToday();

// Sends the block of info: InitializeDisplay (its result unused), 100 ms,
// SendDateCheck with the check of date, then the block on the port the check
// left open, then 200 ms of quiet line before returning. True only when both
// the check and the block write succeed; a failure is the failing step's
// (with its open failure when the port could not be opened).
OpResult DownloadBasicSet(SerialContext& ctx, const TDisplayInfo& info,
                          const std::chrono::year_month_day& date);
// The same with today's date.
OpResult DownloadBasicSet(SerialContext& ctx, const TDisplayInfo& info);

}  // namespace lumora
