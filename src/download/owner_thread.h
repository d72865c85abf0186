#pragma once
// The services of the thread that owns a download run (the window's thread,
// or the loop of a program without a window): running work posted from the
// receive watch, and the one reply timer (timOut). The engine needs nothing
// else of that thread.
#include <functional>

namespace lumora {

class OwnerThread {
 public:
  virtual ~OwnerThread() = default;

  // Called from the receive watch's thread: queue fn to run on the owner's
  // thread (the window's message 0x0044). Never runs fn synchronously.
  virtual void PostToOwner(std::function<void()> fn) = 0;

  // The reply timer, on the owner's thread: each restart begins a fresh count
  // of intervalMs; when it runs out the owner calls the engine's
  // timOutTimer(). A stop cancels the count.
  virtual void RestartReplyTimer(int intervalMs) = 0;
  virtual void StopReplyTimer() = 0;
};

}  // namespace lumora
