/*
 * Measures time-outs against the clock in use: the constructors fix start and limit, and the
 * methods only compare or add.
 */
#include "transfer/wall_clock.h"

namespace lumora {

namespace {
// One tick is 10^-8 day = 864 microseconds.
constexpr std::chrono::microseconds kTick{864};
}  // namespace

WallClockTimeout::WallClockTimeout(int ticks) : WallClockTimeout(ticks, CurrentClock().Now()) {}

WallClockTimeout::WallClockTimeout(int ticks, Clock::TimePoint start)
    : start_(start), limit_(kTick * ticks) {}

bool WallClockTimeout::Expired() const { return CurrentClock().Now() - start_ > limit_; }

// One clock step past the limit, because Expired() is still false exactly at start plus limit.
Clock::TimePoint WallClockTimeout::ExpiresAt() const {
  return start_ + limit_ + Clock::Duration(1);
}

}  // namespace lumora
