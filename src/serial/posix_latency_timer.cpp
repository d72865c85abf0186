#include "serial/latency_timer.h"

namespace lumora {

// The open lowers the timer itself where it may (posix_low_latency.cpp).
std::optional<unsigned> LatencyTimerToLowerOn(const std::string&) { return std::nullopt; }

}  // namespace lumora
