#include "transfer/wall_clock.h"

#include <thread>

namespace lumora {

namespace {
// One tick is 10^-8 day = 864 microseconds.
constexpr std::chrono::microseconds kTick{864};
}  // namespace

WallClockTimeout::WallClockTimeout(int ticks)
    : start_(std::chrono::steady_clock::now()), limit_(kTick * ticks) {}

bool WallClockTimeout::Expired() const {
  return std::chrono::steady_clock::now() - start_ > limit_;
}

void SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace lumora
