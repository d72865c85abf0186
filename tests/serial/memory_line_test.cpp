// The in-memory line of the tests keeps the port's contract that the
// receive watch and the exchanges rely on: a test on it that hangs or passes
// by luck would hide a fault of the code under test.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

#include "case_names.h"
#include "common/hex.h"
#include "memory_serial_port.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;

// A receive wait of port on a thread of its own, which the test ends.
class PendingWait {
 public:
  PendingWait(MemoryLine& line, CommHandle& port, StopSignal& stop)
      : line_(line), port_(port), stop_(stop), waiting_(port.get()) {
    ended_ =
        std::async(std::launch::async, [this] { return waiting_->WaitReceiveEventOrStop(stop_); });
  }
  // What the wait returned; a failure, and the wait ended by every means
  // there is, when it is still pending after a few seconds.
  bool Result() {
    if (ended_.wait_for(5s) != std::future_status::ready) {
      ADD_FAILURE() << "the wait did not end";
      line_.Break();
      if (port_) port_->RearmReceiveEvent();
      stop_.Request();
    }
    return ended_.get();
  }
  bool StillPending() { return ended_.wait_for(50ms) == std::future_status::timeout; }

 private:
  MemoryLine& line_;
  CommHandle& port_;
  StopSignal& stop_;
  SerialPort* const waiting_;
  std::future<bool> ended_;
};

struct WaitEndCase {
  const char* name;
  // Ends the pending wait; port may be reset.
  std::function<void(MemoryLine&, CommHandle& port, StopSignal&)> act;
  bool result;
};

class WaitForReceiveEvent : public ::testing::TestWithParam<WaitEndCase> {};

TEST_P(WaitForReceiveEvent, EndsOnceAsTheEventSays) {
  MemoryLine line;
  CommHandle port = line.Port();
  StopSignal stop;
  PendingWait wait(line, port, stop);
  ASSERT_TRUE(line.WaitForWaiter());
  GetParam().act(line, port, stop);
  EXPECT_EQ(wait.Result(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    MemoryLine, WaitForReceiveEvent,
    ::testing::Values(
        WaitEndCase{"BytesSent", [](MemoryLine& line, CommHandle&, StopSignal&) { line.Send("x"); },
                    true},
        WaitEndCase{"Rearm",
                    [](MemoryLine&, CommHandle& port, StopSignal&) { port->RearmReceiveEvent(); },
                    true},
        WaitEndCase{"Stop", [](MemoryLine&, CommHandle&, StopSignal& stop) { stop.Request(); },
                    false},
        WaitEndCase{"LineLost", [](MemoryLine& line, CommHandle&, StopSignal&) { line.Break(); },
                    false},
        WaitEndCase{"PortClosed", [](MemoryLine&, CommHandle& port, StopSignal&) { port.reset(); },
                    false}),
    CaseName());

// A stop asked for before the wait still ends it; a rearm before it does not
// (it ends only the waits pending), so the wait then ends by bytes.
TEST(MemoryLine, StopBeforeTheWaitCountsRearmBeforeItDoesNot) {
  MemoryLine line;
  CommHandle port = line.Port();
  StopSignal stopped;
  stopped.Request();
  EXPECT_FALSE(PendingWait(line, port, stopped).Result());

  port->RearmReceiveEvent();
  StopSignal never;
  PendingWait wait(line, port, never);
  ASSERT_TRUE(line.WaitForWaiter());
  EXPECT_TRUE(wait.StillPending()) << "an old rearm ended the wait";
  line.Send("x");
  EXPECT_TRUE(wait.Result());
}

// What the port writes is kept on the line after the port has gone; the
// display's answer to a write waits to be read; a lost line fails every call.
TEST(MemoryLine, RecordsWritesQueuesAnswersAndFailsWhenLost) {
  MemoryLine line([](const Bytes& written) { return written == "Q" ? Bytes("A") : Bytes(); });
  CommHandle port = line.Port(9600);
  std::string err;
  ASSERT_TRUE(port->Write("Q", err));
  ASSERT_TRUE(port->Write(HexToBytes("0210"), err));
  ASSERT_TRUE(port->SetSpeed(115200, err));
  EXPECT_EQ(port->LineSpeed(), 115200);
  EXPECT_FALSE(line.AllTaken());
  Bytes got;
  ASSERT_TRUE(port->ReadWaiting(got, 16, err));
  EXPECT_EQ(got, "A");
  EXPECT_TRUE(line.AllTaken());

  line.Break();
  size_t waiting = 0;
  EXPECT_FALSE(port->Write("Q", err));
  EXPECT_FALSE(port->QueryWaiting(waiting, err));
  EXPECT_FALSE(port->ReadWaiting(got, 16, err));
  EXPECT_FALSE(port->SetSpeed(9600, err));
  EXPECT_FALSE(port->WaitReadableOrTimeOut(1s));
  EXPECT_FALSE(err.empty());

  port.reset();
  EXPECT_EQ(line.Writes(), (std::vector<Bytes>{"Q", HexToBytes("0210")}));
  EXPECT_EQ(BytesToHex(line.Read(8, 0ms)), "510210");
  EXPECT_EQ(line.Speeds(), std::vector<int>{115200});
}

}  // namespace
}  // namespace lumora
