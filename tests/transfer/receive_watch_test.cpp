// The receive watch over a real pseudo-terminal, with the command line's
// event loop as the owner's thread.
#include "serial/receive_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "download/owner_loop.h"
#include "pty_pair.h"
#include "transfer/transfer_connection.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class WatchLine : public testing::Test {
 protected:
  void SetUp() override {
    const OpResult opened = OpenTransferPort(ctx_, pty_.SlavePath(), 115200);
    ASSERT_TRUE(opened) << opened.error;
  }
  void TearDown() override {
    if (watch_) watch_->Kill();
    CloseTransferPort(ctx_);
  }

  void StartWatch(int pauseMs, std::function<void(ReceiveWatch::WaitPoint)> waitHook = {}) {
    watch_ = std::make_unique<ReceiveWatch>(
        *ctx_.TransferPort, rxHandled_, pauseMs, [this](bool portFailed) {
          loop_.Post([this, portFailed] { ++(portFailed ? failures_ : notes_); });
        });
    watch_->SetWaitHook(std::move(waitHook));
    watch_->Resume();
  }
  bool RunUntilNotes(int count) {
    return loop_.RunUntil([&] { return notes_ >= count; }, 5s);
  }
  void RunFor(std::chrono::milliseconds span) {
    loop_.RunUntil([] { return false; }, span);
  }
  // What the owner does with a notification: take up to max bytes, then
  // signal that it is done.
  Bytes Handle(size_t max) {
    Bytes data;
    std::string err;
    EXPECT_TRUE(ctx_.TransferPort->ReadWaiting(data, max, err)) << err;
    rxHandled_.Set();
    return data;
  }

  PtyPair pty_;
  SerialContext ctx_;
  OwnerLoop loop_;
  ManualResetEvent rxHandled_{true};
  std::unique_ptr<ReceiveWatch> watch_;
  int notes_ = 0;
  int failures_ = 0;
};

// One notification at a time: bytes that come while the owner is busy wait
// in the port and bring the next notification once it is done.
TEST_F(WatchLine, NotifiesOncePerHandlingAndLosesNothing) {
  StartWatch(0);
  ASSERT_TRUE(pty_.WriteMaster("abc"));
  ASSERT_TRUE(RunUntilNotes(1));
  EXPECT_FALSE(rxHandled_.IsSet());
  ASSERT_TRUE(pty_.WriteMaster("def"));
  RunFor(150ms);
  EXPECT_EQ(notes_, 1) << "no second notification before the first is handled";

  ASSERT_TRUE(pty_.WaitSlaveWaiting(6));
  EXPECT_EQ(Handle(3), "abc");
  ASSERT_TRUE(RunUntilNotes(2));
  EXPECT_EQ(Handle(100), "def");
  RunFor(100ms);
  EXPECT_EQ(notes_, 2);
  EXPECT_EQ(failures_, 0);
}

TEST_F(WatchLine, PausedWatchStillNotifies) {
  StartWatch(50);
  ASSERT_TRUE(pty_.WriteMaster("x"));
  ASSERT_TRUE(RunUntilNotes(1));
  EXPECT_EQ(Handle(10), "x");
}

TEST_F(WatchLine, SuspendedWatchNotifiesNoMore) {
  StartWatch(0);
  ASSERT_TRUE(pty_.WriteMaster("abc"));
  ASSERT_TRUE(RunUntilNotes(1));
  watch_->Suspend();
  EXPECT_TRUE(watch_->Stopped());
  Handle(100);
  ASSERT_TRUE(pty_.WriteMaster("more bytes"));
  RunFor(200ms);
  EXPECT_EQ(notes_, 1);
}

// Kill ends the thread wherever it waits, without waiting out the pause.
TEST_F(WatchLine, KillIsPromptWhereverTheWatchWaits) {
  using Point = ReceiveWatch::WaitPoint;
  struct Case {
    const char* where;
    Point point;
    int pauseMs;
    bool eventSet;
  };
  for (const Case& c :
       {Case{"pause", Point::Pause, 60000, true},
        Case{"RxHandledEvent", Point::RxHandled, 0, false}, Case{"port", Point::Port, 0, true}}) {
    c.eventSet ? rxHandled_.Set() : rxHandled_.Reset();
    std::promise<void> reached;
    std::once_flag once;
    StartWatch(c.pauseMs, [&, point = c.point](Point at) {
      if (at == point) std::call_once(once, [&] { reached.set_value(); });
    });
    EXPECT_EQ(reached.get_future().wait_for(5s), std::future_status::ready) << c.where;
    const Clock::time_point start = Clock::now();
    watch_->Kill();
    EXPECT_LT(Clock::now() - start, 2s) << c.where;
    watch_.reset();
  }
  EXPECT_EQ(notes_ + failures_, 0);
}

TEST_F(WatchLine, HungUpLineIsReportedAsAFailure) {
  StartWatch(0);
  pty_.HangUp();
  EXPECT_TRUE(loop_.RunUntil([&] { return failures_ >= 1; }, 5s));
  EXPECT_EQ(notes_, 0);
}

}  // namespace
}  // namespace lumora
