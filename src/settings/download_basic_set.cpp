#include "settings/download_basic_set.h"

#include <ctime>
#include <thread>

#include "common/crc16.h"
#include "common/hex.h"
#include "common/local_time.h"
#include "common/text.h"
#include "display/display_commands.h"

namespace lumora {
namespace {

// The pause between the initialize command and the date check.
constexpr int kAfterInitializeMs = 100;
// The quiet line after the block. The block carries no length: one longer
// than 127 bytes ends where the line pauses, so a command sent at once (the
// next program run of a script) would run into it and be taken as settings.
constexpr int kAfterBlockMs = 200;

}  // namespace

Bytes BuildBasicSettingsBlock(const TDisplayInfo& info) {
  Bytes block = MakeBytes({0xAA, info.temp1, info.Baud_Rate, info.temp2, info.Char_No,
                           info.Expand_Char_No, info.Comm_No});
  block += info.wel_mess1;
  block += info.wel_mess2;
  return PadRightBytes(block, static_cast<int>(kBasicSettingsBlockSize), '\0');
}

DateCheck MakeDateCheck(const std::chrono::year_month_day& date) {
  const int year = static_cast<int>(date.year()) % 100;
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned day = static_cast<unsigned>(date.day());
  const Bytes stamp = MakeBytes({static_cast<uint8_t>(year / 10), static_cast<uint8_t>(year % 10),
                                 static_cast<uint8_t>(month / 10), static_cast<uint8_t>(month % 10),
                                 static_cast<uint8_t>(day / 10), static_cast<uint8_t>(day % 10)});
  return {BytesToHex(stamp), IntToHexDigits(CRC16(stamp) & 0xFFu, 2)};
}

std::chrono::year_month_day LocalToday() {
  const std::tm local = LocalTime(std::time(nullptr));
  return std::chrono::year{local.tm_year + 1900} /
         std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
         std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

DateCheck MakeDateCheck() { return MakeDateCheck(LocalToday()); }

OpResult DownloadBasicSet(SerialContext& ctx, const TDisplayInfo& info,
                          const std::chrono::year_month_day& date) {
  const Bytes block = BuildBasicSettingsBlock(info);
  InitializeDisplay(ctx);
  std::this_thread::sleep_for(std::chrono::milliseconds(kAfterInitializeMs));
  const DateCheck check = MakeDateCheck(date);
  if (OpResult checked = SendDateCheck(ctx, check.stamp, check.expected); !checked) return checked;
  OpResult sent = SendRawBytes(ctx, block);
  if (!sent) return sent;
  std::this_thread::sleep_for(std::chrono::milliseconds(kAfterBlockMs));
  return sent;
}

OpResult DownloadBasicSet(SerialContext& ctx, const TDisplayInfo& info) {
  return DownloadBasicSet(ctx, info, LocalToday());
}

}  // namespace lumora
