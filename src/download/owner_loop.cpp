#include "download/owner_loop.h"

namespace lumora {

void OwnerLoop::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(fn));
  }
  posted_.notify_one();
}

void OwnerLoop::StartTimer(int intervalMs, std::function<void()> fn) {
  deadline_ = Clock::now() + std::chrono::milliseconds(intervalMs);
  timerFn_ = std::move(fn);
}

void OwnerLoop::StopTimer() {
  deadline_.reset();
  timerFn_ = nullptr;
}

std::function<void()> OwnerLoop::TakePosted() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.empty()) return nullptr;
  std::function<void()> task = std::move(queue_.front());
  queue_.pop_front();
  return task;
}

bool OwnerLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds maxWait) {
  const Clock::time_point giveUp = Clock::now() + maxWait;
  while (!done()) {
    // What is queued now runs before the timer is looked at, so a reply that
    // came in time is handled before its time-out; what is posted meanwhile
    // waits for the next round, so a busy queue never starves the timer.
    size_t batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch = queue_.size();
    }
    for (; batch > 0 && !done(); --batch) {
      if (std::function<void()> task = TakePosted()) task();
    }
    if (done()) break;
    if (deadline_ && Clock::now() >= *deadline_) {
      std::function<void()> fire = std::move(timerFn_);
      StopTimer();
      if (fire) fire();
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (now >= giveUp) break;
    const Clock::time_point wakeAt = deadline_ && *deadline_ < giveUp ? *deadline_ : giveUp;
    std::unique_lock<std::mutex> lock(mutex_);
    posted_.wait_until(lock, wakeAt, [this] { return !queue_.empty(); });
  }
  return done();
}

}  // namespace lumora
