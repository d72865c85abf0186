#pragma once
// A small event loop for a program without a window (the command line, the
// tests): functions posted from any thread run in order on the thread that
// calls RunUntil, and one one-shot timer (the reply timer) fires there too.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace lumora {

class OwnerLoop {
 public:
  // Queues fn; callable from any thread, never runs fn at once.
  void Post(std::function<void()> fn);
  // (Re)starts the one-shot timer: fn runs once, intervalMs from now, unless
  // the timer is restarted or stopped first. Owner's thread only.
  void StartTimer(int intervalMs, std::function<void()> fn);
  void StopTimer();

  // Runs posted functions and the timer until done() holds (checked before
  // each wait) or maxWait has passed. Returns done().
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds maxWait);

 private:
  using Clock = std::chrono::steady_clock;
  std::function<void()> TakePosted();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
  std::optional<Clock::time_point> deadline_;  // of the timer; owner's thread only
  std::function<void()> timerFn_;
};

}  // namespace lumora
