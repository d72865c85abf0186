#pragma once
// The bookkeeping of pending receive-event waits, shared by the POSIX and the
// Win32 backend. Each wait owns a wake object (an eventfd, an event handle);
// the backend waits on the device and on that object at once. A stop request
// of the waiting thread or the port's destructor signals it, and the
// destructor does not close the device before every wait has left.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "common/stop_signal.h"

namespace lumora {

template <typename Wake>
class ReceiveWaits {
 public:
  // signal wakes the one wait that owns the wake object.
  explicit ReceiveWaits(void (*signal)(Wake)) : signal_(signal) {}

  // One wait with wake, on the calling thread: waitOnDevice() blocks until an
  // event on the device or a signal of wake and says whether it saw an event
  // (a signal counts as one; the stop and close checks sort it out). False
  // when the port is closing, stop was requested (also before the call) or
  // waitOnDevice() failed. wake stays the caller's to create and free.
  template <typename WaitOnDevice>
  bool Run(Wake wake, const StopSignal* stop, WaitOnDevice waitOnDevice) {
    {
      std::lock_guard lock(mutex_);
      if (closing_) return false;
      waiters_.push_back(wake);
    }
    std::atomic<bool> stopped{false};
    bool ok = false;
    {
      std::optional<StopSignal::OnStop> onStop;
      if (stop) {
        // Runs at once if the stop was requested before.
        onStop.emplace(*stop, [this, &stopped, wake] {
          stopped = true;
          signal_(wake);
        });
      }
      ok = waitOnDevice();
    }  // the wake-up is unregistered here, after any run of it has finished
    std::lock_guard lock(mutex_);
    ok = ok && !stopped && !closing_;
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), wake));
    // Notified under the lock: once it is released the destructor may go on,
    // and nothing of the port is touched after that.
    if (waiters_.empty()) waitersGone_.notify_all();
    return ok;
  }

  // Signals the waits pending at this moment, and only those.
  void SignalAll() {
    std::lock_guard lock(mutex_);
    for (Wake waiter : waiters_) signal_(waiter);
  }

  // For the port's destructor: ends every pending wait (they return false),
  // refuses new ones and returns once all have left.
  void CloseAndWaitGone() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    for (Wake waiter : waiters_) signal_(waiter);
    waitersGone_.wait(lock, [this] { return waiters_.empty(); });
  }

 private:
  void (*const signal_)(Wake);
  std::mutex mutex_;
  std::condition_variable waitersGone_;
  std::vector<Wake> waiters_;
  bool closing_ = false;
};

}  // namespace lumora
