#pragma once
// A stop request that wakes other threads' waits: what std::stop_source and
// std::stop_callback do, made so that a wake-up cannot be missed on any
// platform. (The mingw-w64 GCC 12 library ends a stop_callback that another
// thread's request_stop has run with a semaphore wait that can miss its
// wake-up, so a thread could hang for ever in its stop.) Here a wake-up runs,
// and is removed, under one mutex.
#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <mutex>

#include "common/clock.h"

namespace lumora {

class StopSignal {
 public:
  // Sets the request and runs every registered wake-up, once.
  void Request();
  bool Requested() const { return requested_.load(std::memory_order_acquire); }

  // Keeps wake registered while it lives, and runs it at once when the
  // request was made before. wake runs on the requesting thread: it must not
  // block nor touch the signal.
  class OnStop {
   public:
    OnStop(const StopSignal& signal, std::function<void()> wake);
    ~OnStop();
    OnStop(const OnStop&) = delete;
    OnStop& operator=(const OnStop&) = delete;

   private:
    const StopSignal& signal_;
    std::list<std::function<void()>>::iterator entry_;
  };

 private:
  std::atomic<bool> requested_{false};
  mutable std::mutex mutex_;
  mutable std::list<std::function<void()>> wakes_;
};

// Asks whether the person running a command wants it to stop (the command
// line's Ctrl-C or SIGTERM). It is looked at between short slices of every
// wait, so it must be cheap and may be called from any thread. Empty: no one
// can ask (the window, which stops a run between its events).
using StopCheck = std::function<bool()>;

// How long a wait goes on at most before it looks at its StopCheck again.
inline constexpr std::chrono::milliseconds kStopLookEvery{20};

// True when stop is set and asks to stop now.
inline bool StopAsked(const StopCheck& stop) { return stop && stop(); }

// Pauses until end on the clock in use (common/clock.h), looking at stop
// every kStopLookEvery; false, at once, when it asks to stop.
bool PauseUntilUnlessStopped(Clock::TimePoint end, const StopCheck& stop);
// The same for ms from now.
bool PauseUnlessStopped(int ms, const StopCheck& stop);

}  // namespace lumora
