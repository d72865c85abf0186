#pragma once
// The three sides of a download run for a program without a window (the
// command line, the benchmark, the tests) in one object: an OwnerLoop on the
// thread that calls RunUntilIdle carries the receive watch's notifications
// and the reply timer; the observer's events do nothing and a question is
// answered "No". A program overrides what it shows.
#include <chrono>
#include <functional>
#include <string>

#include "common/message_box.h"
#include "download/download_observer.h"
#include "download/owner_loop.h"
#include "download/owner_thread.h"

namespace lumora {

class DownloadEngine;

class LoopDownloadHost : public DownloadObserver, public MessageBoxes, public OwnerThread {
 public:
  // The engine whose run the loop drives and whose time-out the reply timer
  // calls.
  void Attach(DownloadEngine& engine) { engine_ = &engine; }
  // Runs notifications and the reply timer until the run is over; false if
  // it is still under way after maxWait.
  bool RunUntilIdle(std::chrono::milliseconds maxWait);
  // The same until done() holds (checked between two pieces of work, never
  // during one); returns done().
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds maxWait);
  // The interval of the latest reply timer start (0 before the first).
  int ReplyTimerInterval() const { return replyTimerMs_; }

  // Answers a question with "No", so that nothing is done unasked.
  int ShowMessageBox(const std::string& text, int flags) override;

  void RunStarted(const RunOverview& /*run*/) override {}
  void ItemStarted(const ItemStart& /*item*/) override {}
  void ProgressChanged(const BlockProgress& /*progress*/) override {}
  void ItemEnded(const ItemEnd& /*item*/) override {}
  void RunFinished(const RunReport& /*report*/) override {}
  void BusyEnded() override {}

  void RestartReplyTimer(int intervalMs) final;
  void StopReplyTimer() final;
  void PostToOwner(std::function<void()> fn) final;

 private:
  DownloadEngine* engine_ = nullptr;
  OwnerLoop loop_;
  int replyTimerMs_ = 0;
};

}  // namespace lumora
