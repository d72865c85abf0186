// --reply-latency: what the display sends is held as a USB serial adapter's
// latency timer holds it. The packet rule on its own, at made-up times, and
// the simulator's answers and block requests as the tool's end of the line
// sees them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sim/adapter_latency.h"
#include "sim_fixture.h"
#include "transfer_fixture.h"

namespace lumora::simtest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

TEST(AdapterLatency, HandsOverAPacketWhenItsTimerEndsOrWhenItIsFull) {
  const struct {
    const char* name;
    std::vector<std::pair<int, size_t>> fromLine;    // at ms, count bytes passed the line
    std::vector<std::pair<int, size_t>> handedOver;  // from ms on, this many bytes in all
  } cases[] = {
      {"a block request waits the whole timer", {{0, 16}}, {{16, 16}}},
      {"bytes within the timer join the packet", {{0, 5}, {10, 5}, {15, 3}}, {{16, 13}}},
      {"bytes after it start a packet of their own", {{0, 5}, {16, 5}}, {{16, 5}, {32, 10}}},
      {"full packets go at once, the rest waits", {{3, 130}}, {{3, 124}, {19, 130}}},
      {"a packet that fills late goes when it fills",
       {{0, 40}, {9, 30}, {20, 1}},
       {{9, 62}, {25, 71}}},
  };
  const Clock::time_point t0{};
  for (const auto& c : cases) {
    sim::AdapterLatency adapter(milliseconds(16));
    Bytes computer;
    size_t next = 0;
    size_t expected = 0;
    size_t step = 0;
    for (int ms = 0; ms <= 60; ++ms) {
      const Clock::time_point now = t0 + milliseconds(ms);
      for (; next < c.fromLine.size() && c.fromLine[next].first == ms; ++next) {
        const Bytes bytes(c.fromLine[next].second, static_cast<char>('a' + next));
        adapter.FromLine(bytes.data(), bytes.size(), now);
      }
      for (; step < c.handedOver.size() && c.handedOver[step].first == ms; ++step) {
        expected = c.handedOver[step].second;
      }
      adapter.ToComputer(now, computer);
      ASSERT_EQ(computer.size(), expected) << c.name << " at " << ms << " ms";
    }
    EXPECT_TRUE(adapter.Empty()) << c.name;
    std::string sent;
    for (size_t i = 0; i < c.fromLine.size(); ++i) {
      sent += Bytes(c.fromLine[i].second, static_cast<char>('a' + i));
    }
    EXPECT_EQ(computer, sent) << c.name << ": every byte, in order";
  }
}

// The tool's end of the line gets each answer no sooner than the latency
// after its question, and well within it plus a generous bound.
TEST(ReplyLatency, AnswersAndBlockRequestsComeNoSoonerThanTheLatency) {
  constexpr milliseconds kLatency{250};
  constexpr milliseconds kBound = kLatency + seconds(5);
  SimLine display({"--reply-latency", "250"});
  const auto timed = [&](const Bytes& question, size_t count, const Bytes& answer) {
    const Clock::time_point sent = Clock::now();
    display.Line().Send(question);
    EXPECT_EQ(Hex(display.Line().Read(count, kBound)), Hex(answer));
    const auto took = Clock::now() - sent;
    EXPECT_GE(took, kLatency) << Hex(question);
    EXPECT_LT(took, kBound) << Hex(question);
  };
  timed(H("02 07 16 01"), 9, Bytes("HV520-MK", 9));

  const Bytes file(600, '\x5A');
  StartItem(display, 0x001A9000, file.size());
  EXPECT_EQ(Hex(display.Line().Read(16, kBound)), Hex("ACT=0,L=000," + BigEndian32(0)));
  timed(BlockFrame(0, file), 16, "ACT=0,L=000," + BigEndian32(1));
}

}  // namespace
}  // namespace lumora::simtest
