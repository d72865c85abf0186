#include "sim/adapter_latency.h"

#include <algorithm>

namespace lumora::sim {

AdapterLatency::AdapterLatency(std::chrono::milliseconds latency, size_t packetData)
    : latency_(latency), packet_data_(std::max<size_t>(packetData, 1)) {}

void AdapterLatency::FromLine(const char* data, size_t count, TimePoint at) {
  while (count > 0) {
    // The packet being filled: the last one, unless it is full or its timer
    // ran out before these bytes came.
    if (packets_.empty() || packets_.back().data.size() == packet_data_ ||
        packets_.back().due <= at) {
      packets_.push_back({Bytes(), at + latency_});
    }
    Packet& packet = packets_.back();
    const size_t n = std::min(count, packet_data_ - packet.data.size());
    packet.data.append(data, n);
    if (packet.data.size() == packet_data_) packet.due = std::min(packet.due, at);
    data += n;
    count -= n;
  }
}

void AdapterLatency::ToComputer(TimePoint now, Bytes& out) {
  while (!packets_.empty() && packets_.front().due <= now) {
    out += packets_.front().data;
    packets_.pop_front();
  }
}

std::optional<AdapterLatency::TimePoint> AdapterLatency::NextDue() const {
  if (packets_.empty()) return std::nullopt;
  return packets_.front().due;
}

}  // namespace lumora::sim
