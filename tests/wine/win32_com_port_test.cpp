// The Win32 serial backend on a real COM port: COM9 of the Wine session,
// behind which the driver (wine_serial_test.cpp) has started lumora-sim.
// SilentDisplay.* runs against a display that answers nothing, so every wait
// on the port stays pending until the backend ends it; AnsweringDisplay.*
// against one that answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "serial/receive_watch.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr const char* kPort = "COM9";
// Stop, kill and close each return within this while a wait is pending.
constexpr auto kPromptly = milliseconds(1000);
// How long a wait on a silent display must stay pending to count as pending.
constexpr auto kPending = milliseconds(300);

// Forwards to the real port and tells when a receive wait has begun.
class WaitSpy final : public SerialPort {
 public:
  explicit WaitSpy(SerialPort& port) : port_(port) {}
  bool Write(const Bytes& data, std::string& err) override { return port_.Write(data, err); }
  bool QueryWaiting(size_t& count, std::string& err) override {
    return port_.QueryWaiting(count, err);
  }
  bool ReadWaiting(Bytes& data, size_t maxCount, std::string& err) override {
    return port_.ReadWaiting(data, maxCount, err);
  }
  bool SetSpeed(int baud, std::string& err) override { return port_.SetSpeed(baud, err); }
  bool WaitReceiveEvent() override {
    ++waits;
    return port_.WaitReceiveEvent();
  }
  bool WaitReceiveEventOrStop(const StopSignal& stop) override {
    ++waits;
    return port_.WaitReceiveEventOrStop(stop);
  }
  void RearmReceiveEvent() override { port_.RearmReceiveEvent(); }

  std::atomic<int> waits{0};

 private:
  SerialPort& port_;
};

template <typename Action>
Clock::duration Timed(Action action) {
  const auto start = Clock::now();
  action();
  return Clock::now() - start;
}

// The version query's two answer bytes, or what came of them within 2 s.
Bytes ReadVersionAnswer(CommHandle& port) {
  Bytes answer;
  std::string err;
  const auto deadline = Clock::now() + milliseconds(2000);
  while (answer.size() < 2 && Clock::now() < deadline) {
    Bytes piece;
    if (ReadComm(port, piece, err)) answer += piece;
  }
  return answer;
}

// A watch on COM9 whose wait on the port has begun and stayed pending.
class PendingWatch {
 public:
  PendingWatch() {
    EXPECT_TRUE(OpenCommPort(port_, kPort, 9600));
    if (!port_) return;
    spy_ = std::make_unique<WaitSpy>(*port_);
    watch_ =
        std::make_unique<ReceiveWatch>(*spy_, rxHandled_, 0, [this](bool) { ++notifications_; });
    watch_->Resume();
    const auto deadline = Clock::now() + milliseconds(5000);
    while (spy_->waits == 0 && Clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(spy_->waits, 1) << "the watch never began to wait";
    std::this_thread::sleep_for(kPending);
    // Still the first wait and no notification: the wait is pending.
    EXPECT_EQ(spy_->waits, 1) << "the wait on a silent port ended by itself";
    EXPECT_EQ(notifications_, 0);
  }
  ~PendingWatch() {
    watch_.reset();
    CloseCommHandle(port_);
  }

  CommHandle& port() { return port_; }
  ReceiveWatch& watch() { return *watch_; }
  int notifications() const { return notifications_; }

 private:
  CommHandle port_;
  std::unique_ptr<WaitSpy> spy_;
  ManualResetEvent rxHandled_{true};
  std::atomic<int> notifications_{0};
  std::unique_ptr<ReceiveWatch> watch_;
};

TEST(SilentDisplay, SuspendThenKillEndThePendingWaitPromptly) {
  PendingWatch pending;
  ASSERT_TRUE(pending.port());
  EXPECT_LT(Timed([&] { pending.watch().Suspend(); }), kPromptly);
  EXPECT_LT(Timed([&] { pending.watch().Kill(); }), kPromptly);
  EXPECT_EQ(pending.notifications(), 0);
}

TEST(SilentDisplay, KillEndsThePendingWaitPromptly) {
  PendingWatch pending;
  ASSERT_TRUE(pending.port());
  EXPECT_LT(Timed([&] { pending.watch().Kill(); }), kPromptly);
  EXPECT_EQ(pending.notifications(), 0);
}

// Closing the port ends a wait that no stop request reaches.
TEST(SilentDisplay, CloseEndsAPendingWaitPromptly) {
  CommHandle port;
  ASSERT_TRUE(OpenCommPort(port, kPort, 9600));
  WaitSpy spy(*port);
  auto wait = std::async(std::launch::async, [&spy] { return spy.WaitReceiveEvent(); });
  const auto deadline = Clock::now() + milliseconds(5000);
  while (spy.waits == 0 && Clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(wait.wait_for(kPending), std::future_status::timeout)
      << "the wait on a silent port ended by itself";
  EXPECT_LT(Timed([&] { CloseCommHandle(port); }), kPromptly);
  // The waiting thread still has to wake and hand over its result.
  ASSERT_EQ(wait.wait_for(kPromptly), std::future_status::ready);
  EXPECT_FALSE(wait.get()) << "a wait ended by the close reports no event";
}

// Setting the event mask again (what every read does first) wakes a pending
// wait as an event, not as a failed port.
TEST(SilentDisplay, RearmWakesAPendingWait) {
  CommHandle port;
  ASSERT_TRUE(OpenCommPort(port, kPort, 9600));
  auto wait = std::async(std::launch::async, [&port] { return port->WaitReceiveEvent(); });
  ASSERT_EQ(wait.wait_for(kPending), std::future_status::timeout);
  port->RearmReceiveEvent();
  ASSERT_EQ(wait.wait_for(kPromptly), std::future_status::ready);
  EXPECT_TRUE(wait.get());
  CloseCommHandle(port);
}

TEST(SilentDisplay, ReadWithNothingWaitingReturnsAtOnce) {
  CommHandle port;
  ASSERT_TRUE(OpenCommPort(port, kPort, 9600));
  Bytes data;
  std::string err;
  EXPECT_LT(Timed([&] { EXPECT_FALSE(ReadComm(port, data, err)); }), kPromptly);
  EXPECT_EQ(err, "Failed to read data");
  EXPECT_TRUE(data.empty());
  CloseCommHandle(port);
}

// The version query's answer wakes the watch, and the read takes it whole.
TEST(AnsweringDisplay, AnswerWakesTheWatchAndIsReadWhole) {
  CommHandle port;
  ASSERT_TRUE(OpenCommPort(port, kPort, 9600));
  ManualResetEvent rxHandled(true);
  std::promise<bool> woke;
  ReceiveWatch watch(*port, rxHandled, 0, [&woke](bool failed) { woke.set_value(failed); });
  watch.Resume();
  std::string err;
  ASSERT_TRUE(SendComm(port, MakeBytes({0x02, 0x0E}), err)) << err;
  auto notified = woke.get_future();
  ASSERT_EQ(notified.wait_for(milliseconds(5000)), std::future_status::ready);
  EXPECT_FALSE(notified.get()) << "reported as a failed port";
  watch.Suspend();
  const Bytes answer = ReadVersionAnswer(port);
  EXPECT_EQ(answer, MakeBytes({0x02, 0x2C}));
  watch.Kill();
  CloseCommHandle(port);
}

// A speed the driver refuses (the Wine session's ports refuse 230400) fails
// with the system's reason, and the port goes on at the speed it had.
TEST(AnsweringDisplay, RefusedSpeedFailsWithTheReasonAndKeepsTheOldSpeed) {
  CommHandle port;
  ASSERT_TRUE(OpenCommPort(port, kPort, 9600));
  std::string err;
  EXPECT_FALSE(port->SetSpeed(230400, err));
  EXPECT_EQ(err.rfind("Cannot set the speed of serial port COM9: ", 0), 0u) << err;
  EXPECT_GT(err.size(), std::string("Cannot set the speed of serial port COM9: ").size()) << err;
  ASSERT_TRUE(SendComm(port, MakeBytes({0x02, 0x0E}), err)) << err;
  const Bytes answer = ReadVersionAnswer(port);
  EXPECT_EQ(answer, MakeBytes({0x02, 0x2C})) << "the display no longer answers at 9600";
  EXPECT_TRUE(port->SetSpeed(19200, err)) << err;
  CloseCommHandle(port);
}

TEST(AnsweringDisplay, PortListHasTheComPort) {
  std::vector<std::string> ports;
  std::string err;
  ASSERT_TRUE(ListCommPorts(ports, err)) << err;
  EXPECT_NE(std::find(ports.begin(), ports.end(), kPort), ports.end());
}

}  // namespace
}  // namespace lumora
