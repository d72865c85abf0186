#pragma once
// Time-outs of the synchronous transfer exchanges. A limit is given as a
// constant K of clock ticks of 0.864 ms each (one 10^-8 part of a day), and the
// time is up only when strictly more than K ticks have passed.
#include <chrono>

namespace lumora {

class WallClockTimeout {
 public:
  // Starts counting now.
  explicit WallClockTimeout(int ticks);
  // True once strictly more than the limit has passed since the start.
  bool Expired() const;

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::microseconds limit_;
};

// Blocks the calling thread for ms milliseconds (nothing for ms <= 0).
void SleepMs(int ms);

}  // namespace lumora
