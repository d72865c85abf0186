/*
 * Hands out the clock that time-outs and pauses run on, a shared steady clock unless another was
 * put in. The replacement is held as a bare pointer and is not deleted here, so it must outlive
 * its use.
 */
#include "common/clock.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace lumora {

namespace {

class SteadyClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint t) override { std::this_thread::sleep_until(t); }
  Duration WaitSlice(TimePoint deadline) override {
    // A deadline already past gives zero, not a negative wait.
    return std::max(Duration::zero(), deadline - Now());
  }
};

SteadyClock& Steady() {
  static SteadyClock clock;
  return clock;
}

std::atomic<Clock*> current{nullptr};

}  // namespace

Clock& CurrentClock() {
  Clock* clock = current.load();
  return clock ? *clock : Steady();
}

Clock* ReplaceClock(Clock* clock) { return current.exchange(clock); }

void SleepMs(int ms) {
  if (ms <= 0) return;
  // Fetched once, so that the end time and the sleep use the same clock.
  Clock& clock = CurrentClock();
  clock.SleepUntil(clock.Now() + std::chrono::milliseconds(ms));
}

}  // namespace lumora
