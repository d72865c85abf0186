#pragma once
// The local calendar time of a moment, through the system's thread-safe call.
#include <chrono>
#include <ctime>
#include <string>

namespace lumora {

std::tm LocalTime(std::time_t moment);

// The moment in local time, ISO 8601 with milliseconds and the offset from
// UTC: "2027-01-04T18:05:09.042+01:00".
std::string IsoLocalTime(std::chrono::system_clock::time_point moment);

}  // namespace lumora
