#pragma once
// Time-outs of the synchronous transfer exchanges. A limit is given as a
// constant K of clock ticks of 0.864 ms each (one 10^-8 part of a day), and the
// time is up only when strictly more than K ticks have passed. Time is read
// from the clock in use (common/clock.h).
#include <chrono>

#include "common/clock.h"

namespace lumora {

class WallClockTimeout {
 public:
  // Starts counting at start (default: now).
  explicit WallClockTimeout(int ticks);
  WallClockTimeout(int ticks, Clock::TimePoint start);
  // True once strictly more than the limit has passed since the start.
  bool Expired() const;
  // The first moment at which Expired() is true.
  Clock::TimePoint ExpiresAt() const;

 private:
  Clock::TimePoint start_;
  std::chrono::microseconds limit_;
};

}  // namespace lumora
