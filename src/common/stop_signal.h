#pragma once
// A stop request that wakes other threads' waits: what std::stop_source and
// std::stop_callback do, made so that a wake-up cannot be missed on any
// platform. (The mingw-w64 GCC 12 library ends a stop_callback that another
// thread's request_stop has run with a semaphore wait that can miss its
// wake-up, so a thread could hang for ever in its stop.) Here a wake-up runs,
// and is removed, under one mutex.
#include <atomic>
#include <functional>
#include <list>
#include <mutex>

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

}  // namespace lumora
