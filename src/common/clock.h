#pragma once
// The time source of the protocol's time-outs and pauses. The program runs on
// the steady clock; a test puts in a clock of its own (ReplaceClock) so that
// limits of a few hundred milliseconds do not depend on the machine's load.
#include <chrono>

namespace lumora {

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
  // A pause: returns once Now() has reached t.
  virtual void SleepUntil(TimePoint t) = 0;
  // For a wait on outside input (bytes on a line) that ends at deadline: the
  // longest real time to block before Now() is looked at again.
  virtual Duration WaitSlice(TimePoint deadline) = 0;
};

// The clock in use: the steady clock unless ReplaceClock put another in.
Clock& CurrentClock();

// Puts clock in use (nullptr: the steady clock again) and returns the one it
// replaces, for the caller to put back.
Clock* ReplaceClock(Clock* clock);

// Pauses the calling thread on the clock in use (nothing for ms <= 0).
void SleepMs(int ms);

}  // namespace lumora
