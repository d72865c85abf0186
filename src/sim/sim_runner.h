#pragma once
// The simulator's event loop: moves bytes between the pseudo-terminal and
// the device, paces them at the line's speed when asked, and keeps the state
// file, the screen's picture and the on-screen view up to date.
#include <deque>
#include <optional>
#include <string>

#include "sim/adapter_latency.h"
#include "sim/pty_line.h"
#include "sim/sim_device.h"
#include "sim/sim_options.h"
#include "sim/state_publisher.h"

namespace lumora::sim {

class SimRunner {
 public:
  SimRunner(const SimOptions& options, SimDevice& device, PtyLine& line);

  // Writes the first picture and state file; false with a message in err
  // when either cannot be written.
  bool PublishFirst(std::string& err);
  // Runs until stopFd becomes readable (a signal arrived), the device asks to
  // exit or the line fails. Whenever snapshotFd becomes readable, the picture
  // is written again at once. Returns the process exit code.
  int Run(int stopFd, int snapshotFd);

 private:
  struct Pending {
    Bytes data;
    size_t sent = 0;
    std::optional<TimePoint> not_before;  // set once the piece before it has gone
    std::chrono::milliseconds pause{0};
    // When the device made it: the line time of the byte it answers, not
    // when this loop got round to it, so that the host's wake-up latency
    // does not lengthen the display's turnaround.
    TimePoint produced_at{};
  };
  struct Ready {
    bool line_in = false;
    bool line_out = false;
    bool stop = false;
    bool watch = false;
    bool snapshot = false;
    bool published = false;  // a state or picture write has finished
    bool Any() const { return line_in || line_out || stop || watch || snapshot || published; }
  };
  struct Arrival {
    Bytes data;
    bool garbage;
    TimePoint due;  // when its last bit has arrived
  };

  // Waits for the line, the signal pipes, an open or close, or wake.
  bool Wait(int stopFd, int snapshotFd, std::optional<TimePoint> wake, Ready& ready);
  // One look at all of them, sleeping until wake at most.
  bool Poll(int stopFd, int snapshotFd, std::optional<TimePoint> wake, Ready& ready);
  bool ReadLine(TimePoint now);
  void DeliverArrivals(TimePoint now);
  // Queues what the device has to send, made at producedAt.
  void QueueOutput(TimePoint producedAt);
  bool WriteLine(TimePoint now);
  // WriteLine with --reply-latency: what has passed the line waits in the
  // adapter's packets, and what they hand over goes to the pseudo-terminal.
  bool WriteThroughAdapter(TimePoint now);
  bool WriteToComputer(std::string& err);
  // Nothing of the display's output is left to send.
  bool OutputDone() const;
  std::optional<TimePoint> NextWake() const;
  // Writes the files that are due (all of them, finished, when force is set)
  // and shows the screen when it changed.
  void Publish(TimePoint now, bool force);
  void ShowScreen();
  std::chrono::nanoseconds ByteTime() const;
  // When count bytes that begin on the line at start have passed it: at
  // once without --line-rate.
  TimePoint PassedAt(TimePoint start, size_t count) const;
  // The next slice of an outgoing piece: when it may begin on the line (the
  // piece's pause after what went before it, and the line free), how many
  // bytes it holds, and when they have passed.
  struct Slice {
    TimePoint start;
    size_t count;
    TimePoint ready;
  };
  TimePoint NotBefore(const Pending& piece) const;
  Slice NextSlice(const Pending& piece) const;

  SimOptions options_;
  SimDevice& device_;
  PtyLine& line_;
  std::deque<Pending> out_;
  std::deque<Arrival> in_;
  TimePoint rx_free_{};  // when the line has finished delivering what came in
  TimePoint tx_free_{};  // when the line has finished carrying what went out
  bool waiting_writable_ = false;
  std::optional<AdapterLatency> adapter_;  // with --reply-latency
  Bytes to_computer_;                      // handed over by the adapter, not yet written
  uint64_t shown_screen_ = 0;
  StatePublisher publisher_;
};

}  // namespace lumora::sim
