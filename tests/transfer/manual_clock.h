#pragma once
// A clock for the exchange tests that moves only when told: pauses of the
// code under test pass at once, and its waits for bytes on the line end at
// their deadlines only once the test has advanced the clock past them, or
// has released it (from then on every wait reaches its deadline at once).
// So a far end played by the test can take as long as the machine needs
// between two pieces of an answer, and the times the code sees are exact.
#include <algorithm>
#include <mutex>

#include "common/clock.h"

namespace lumora {

class ManualClock final : public Clock {
 public:
  // In use from construction to destruction.
  ManualClock() : previous_(ReplaceClock(this)) {}
  ~ManualClock() override { ReplaceClock(previous_); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  TimePoint Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void SleepUntil(TimePoint t) override {
    std::lock_guard lock(mutex_);
    now_ = std::max(now_, t);
  }
  Duration WaitSlice(TimePoint deadline) override {
    std::lock_guard lock(mutex_);
    if (!released_) return std::chrono::milliseconds(1);
    now_ = std::max(now_, deadline);
    return Duration::zero();
  }

  void Advance(Duration by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  // Time passed since construction.
  Duration Elapsed() { return Now() - kStart; }

 private:
  static constexpr TimePoint kStart{std::chrono::hours(1)};
  Clock* const previous_;
  std::mutex mutex_;
  TimePoint now_ = kStart;
  bool released_ = false;
};

}  // namespace lumora
