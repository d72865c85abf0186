#include "common/local_time.h"

#include <cstdio>
#include <cstdlib>

namespace lumora {
namespace {

std::tm UtcTime(std::time_t moment) {
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &moment);
#else
  gmtime_r(&moment, &utc);
#endif
  return utc;
}

// Seconds of a calendar time counted as if it were UTC, so that two
// calendar times of one moment give the offset between them (strftime's %z
// names the zone instead on some systems).
long long CalendarSeconds(const std::tm& t) {
  const int y = t.tm_year + 1900 - (t.tm_mon < 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int m = t.tm_mon + 1;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = era * 146097LL + doe - 719468;
  return days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

}  // namespace

// The same thread-safe call under two names, with its arguments swapped.
std::tm LocalTime(std::time_t moment) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return local;
}

std::string IsoLocalTime(std::chrono::system_clock::time_point moment) {
  const auto since = moment.time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  const int millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds).count());
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  const std::tm local = LocalTime(whole);
  const long long offset = CalendarSeconds(local) - CalendarSeconds(UtcTime(whole));
  const long long offsetMinutes = std::llabs(offset) / 60;
  char text[128];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02lld:%02lld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, millis, offset < 0 ? '-' : '+', offsetMinutes / 60,
                offsetMinutes % 60);
  return text;
}

}  // namespace lumora
