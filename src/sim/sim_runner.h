#pragma once
// The simulator's event loop: moves bytes between the pseudo-terminal and
// the device, paces them at the line's speed when asked, and keeps the state
// file and the on-screen view up to date.
#include <deque>
#include <optional>
#include <string>

#include "sim/pty_line.h"
#include "sim/sim_device.h"
#include "sim/sim_options.h"

namespace lumora::sim {

class SimRunner {
 public:
  SimRunner(const SimOptions& options, SimDevice& device, PtyLine& line);

  // Runs until stopFd becomes readable (a signal arrived), the device asks to
  // exit or the line fails. Returns the process exit code.
  int Run(int stopFd);

 private:
  struct Pending {
    Bytes data;
    size_t sent = 0;
    std::optional<TimePoint> not_before;  // set once the piece before it has gone
    std::chrono::milliseconds pause{0};
  };
  struct Ready {
    bool line_in = false;
    bool line_out = false;
    bool stop = false;
    bool watch = false;
  };
  struct Arrival {
    Bytes data;
    bool garbage;
    TimePoint due;  // when its last bit has arrived
  };

  // Waits for the line, the stop pipe, an open or close, or wake.
  bool Wait(int stopFd, std::optional<TimePoint> wake, Ready& ready);
  bool ReadLine(TimePoint now);
  void DeliverArrivals(TimePoint now);
  bool WriteLine(TimePoint now);
  std::optional<TimePoint> NextWake(TimePoint now) const;
  void PublishState(TimePoint now, bool force);
  void ShowScreen();
  std::chrono::nanoseconds ByteTime() const;

  SimOptions options_;
  SimDevice& device_;
  PtyLine& line_;
  std::deque<Pending> out_;
  std::deque<Arrival> in_;
  TimePoint rx_free_{};  // when the line has finished delivering what came in
  TimePoint tx_free_{};  // when the line has finished carrying what went out
  bool waiting_writable_ = false;
  uint64_t written_revision_ = 0;
  uint64_t shown_screen_ = 0;
  TimePoint last_publish_{};
  std::chrono::nanoseconds publish_cost_{0};
};

}  // namespace lumora::sim
