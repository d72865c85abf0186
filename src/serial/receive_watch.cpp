#include "serial/receive_watch.h"

#include <chrono>

namespace lumora {

namespace {
// A receive wait that keeps failing is reported after this many failures in a
// row, with at least kFailurePauseMs between them, so that a dead port never
// makes the watch spin.
constexpr int kFailuresBeforeReport = 3;
constexpr int kFailurePauseMs = 10;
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

bool ManualResetEvent::Wait(std::stop_token stop) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait(lock, stop, [this] { return signalled_; });
}

ReceiveWatch::ReceiveWatch(SerialPort& port, ManualResetEvent& rxHandled, int pauseMs,
                           Notify notify)
    : port_(port), rxHandled_(rxHandled), pauseMs_(pauseMs), notify_(std::move(notify)) {}

ReceiveWatch::~ReceiveWatch() { Kill(); }

void ReceiveWatch::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_ || thread_.joinable()) return;
  thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void ReceiveWatch::Suspend() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  // Wakes the pause, the wait for RxHandledEvent and the wait on the port.
  thread_.request_stop();
}

void ReceiveWatch::Kill() {
  Suspend();
  if (thread_.joinable()) thread_.join();
}

bool ReceiveWatch::Stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

bool ReceiveWatch::Pause(std::stop_token stop, int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  pause_.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
  return !stop.stop_requested();
}

void ReceiveWatch::Execute(std::stop_token stop) {
  int failures = 0;
  while (!stop.stop_requested()) {
    if (pauseMs_ > 0) {
      Reached(WaitPoint::Pause);
      if (!Pause(stop, pauseMs_)) return;
    }
    // The owner first finishes with the last notification, so that bytes it
    // has not read yet do not wake this wait again.
    Reached(WaitPoint::RxHandled);
    if (!rxHandled_.Wait(stop)) return;
    Reached(WaitPoint::Port);
    const bool received = port_.WaitReceiveEventOrStop(stop);
    if (stop.stop_requested()) return;
    if (received) {
      failures = 0;
    } else if (++failures < kFailuresBeforeReport) {
      if (!Pause(stop, kFailurePauseMs)) return;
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
