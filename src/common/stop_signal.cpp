/*
 * Delivers a stop request to registered wake-ups, and offers pauses that end early when a
 * StopCheck asks.
 */
#include "common/stop_signal.h"

#include <algorithm>

namespace lumora {

void StopSignal::Request() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Set under the mutex, so a wake-up registered earlier is run by the loop below, and one
  // registered later sees the flag and runs itself.
  requested_.store(true, std::memory_order_release);
  for (const auto& wake : wakes_) wake();
}

StopSignal::OnStop::OnStop(const StopSignal& signal, std::function<void()> wake) : signal_(signal) {
  std::lock_guard<std::mutex> lock(signal_.mutex_);
  entry_ = signal_.wakes_.insert(signal_.wakes_.end(), std::move(wake));
  if (signal_.Requested()) (*entry_)();
}

// Once the mutex is taken no run of the wake-up is under way, so whatever it
// refers to may go.
StopSignal::OnStop::~OnStop() {
  std::lock_guard<std::mutex> lock(signal_.mutex_);
  signal_.wakes_.erase(entry_);
}

bool PauseUnlessStopped(int ms, const StopCheck& stop) {
  return PauseUntilUnlessStopped(CurrentClock().Now() + std::chrono::milliseconds(std::max(ms, 0)),
                                 stop);
}

bool PauseUntilUnlessStopped(Clock::TimePoint end, const StopCheck& stop) {
  Clock& clock = CurrentClock();
  for (;;) {
    if (StopAsked(stop)) return false;
    const Clock::TimePoint now = clock.Now();
    if (now >= end) return true;
    // With a check, a 50 ms pause sleeps about 20, 20 and 10 ms; without one it sleeps straight to
    // end.
    clock.SleepUntil(stop ? std::min<Clock::TimePoint>(end, now + kStopLookEvery) : end);
  }
}

}  // namespace lumora
