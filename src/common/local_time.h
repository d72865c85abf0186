#pragma once
// The local calendar time of a moment, through the system's thread-safe call.
#include <ctime>

namespace lumora {

std::tm LocalTime(std::time_t moment);

}  // namespace lumora
