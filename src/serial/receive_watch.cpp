#include "serial/receive_watch.h"

#include <chrono>

namespace lumora {

namespace {
// A receive wait that keeps failing is reported after this many failures in a
// row, with at least kFailurePauseMs between them, so that a dead port never
// makes the watch spin.
constexpr int kFailuresBeforeReport = 3;
constexpr int kFailurePauseMs = 10;

// Runs wait(lock) on cv, woken also by a stop request. The wake-up is given
// under m, so it cannot fall between the waiter's check of the stop and its
// sleep.
template <typename Wait>
void WaitWakingOnStop(std::mutex& m, std::condition_variable& cv, const StopSignal& stop,
                      Wait wait) {
  const StopSignal::OnStop wake(stop, [&m, &cv] {
    std::lock_guard<std::mutex> lock(m);
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  wait(lock);
}
}  // namespace

void ManualResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return signalled_;
}

bool ManualResetEvent::Wait(const StopSignal& stop) {
  bool signalled = false;
  WaitWakingOnStop(mutex_, changed_, stop, [&](std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return signalled_ || stop.Requested(); });
    signalled = signalled_;
  });
  return signalled;
}

ReceiveWatch::ReceiveWatch(SerialPort& port, ManualResetEvent& rxHandled, int pauseMs,
                           Notify notify)
    : port_(port), rxHandled_(rxHandled), pauseMs_(pauseMs), notify_(std::move(notify)) {}

ReceiveWatch::~ReceiveWatch() { Kill(); }

void ReceiveWatch::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_ || thread_.joinable()) return;
  thread_ = std::thread([this] { Execute(); });
}

void ReceiveWatch::Suspend() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  // Wakes the pause, the wait for RxHandledEvent and the wait on the port.
  stop_.Request();
}

void ReceiveWatch::Kill() {
  Suspend();
  if (thread_.joinable()) thread_.join();
}

bool ReceiveWatch::Stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

bool ReceiveWatch::Pause(int ms) {
  WaitWakingOnStop(pauseMutex_, pause_, stop_, [&](std::unique_lock<std::mutex>& lock) {
    pause_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.Requested(); });
  });
  return !stop_.Requested();
}

void ReceiveWatch::Execute() {
  int failures = 0;
  while (!stop_.Requested()) {
    if (pauseMs_ > 0) {
      Reached(WaitPoint::Pause);
      if (!Pause(pauseMs_)) return;
    }
    // The owner first finishes with the last notification, so that bytes it
    // has not read yet do not wake this wait again.
    Reached(WaitPoint::RxHandled);
    if (!rxHandled_.Wait(stop_)) return;
    Reached(WaitPoint::Port);
    const bool received = port_.WaitReceiveEventOrStop(stop_);
    if (stop_.Requested()) return;
    if (received) {
      failures = 0;
    } else if (++failures < kFailuresBeforeReport) {
      if (!Pause(kFailurePauseMs)) return;
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    rxHandled_.Reset();
    notify_(!received);
    if (!received) failures = 0;
  }
}

}  // namespace lumora
