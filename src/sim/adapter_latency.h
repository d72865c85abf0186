#pragma once
// The receive side of a USB serial adapter, as the computer sees it: bytes
// from the line wait in the adapter's packet buffer and reach the computer
// only when its latency timer runs out (the timer's time after the packet's
// first byte) or when the packet is full. FTDI's chips send 64-byte packets
// of which 2 bytes are modem status, so 62 of them are data; their driver's
// timer is 16 ms unless lowered. A block request (about 20 bytes) thus waits
// the whole timer, a long answer only for its last packet.
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "common/bytes.h"

namespace lumora::sim {

class AdapterLatency {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  static constexpr size_t kFtdiPacketData = 62;

  explicit AdapterLatency(std::chrono::milliseconds latency, size_t packetData = kFtdiPacketData);

  // count bytes of data have passed the line by at (times never go back).
  void FromLine(const char* data, size_t count, TimePoint at);
  // Moves the bytes whose packets have gone to the computer by now to the
  // end of out, in order.
  void ToComputer(TimePoint now, Bytes& out);
  // When the next packet goes, if one is waiting.
  std::optional<TimePoint> NextDue() const;
  bool Empty() const { return packets_.empty(); }

 private:
  struct Packet {
    Bytes data;
    TimePoint due;  // its first byte's time + the latency, or when it filled
  };

  std::chrono::milliseconds latency_;
  size_t packet_data_;
  std::deque<Packet> packets_;
};

}  // namespace lumora::sim
