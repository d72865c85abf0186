#pragma once
// The host of a program without a window (the command line, the benchmark,
// the tests): an OwnerLoop on the thread that calls RunUntilIdle carries the
// receive watch's notifications and the reply timer. Everything the run shows
// does nothing here; a host overrides what it shows.
#include <chrono>
#include <functional>
#include <string>

#include "download/download_host.h"
#include "download/owner_loop.h"

namespace lumora {

class DownloadEngine;

class LoopDownloadHost : public DownloadHost {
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
  void actBtnDisableExecute() override {}
  void actBtnEnableExecute() override {}
  void StartProgress(const std::string& /*text*/, int /*max*/, int /*clearLog*/) override {}
  void StopProgress() override {}
  void SetProgressPos(int /*value*/) override {}
  void SetProgressMax(int /*value*/) override {}
  void ShowStatusTexts(const std::string& /*text1*/, const std::string& /*text2*/) override {}
  void ShowLogOnRichEdit(const std::string& /*text*/, bool /*error*/) override {}
  void StopSecondsCounter() override {}

  void RestartReplyTimer(int intervalMs) final;
  void StopReplyTimer() final;
  void PostToOwner(std::function<void()> fn) final;

 protected:
  // The attached engine, for what a host shows of the run (nullptr before).
  const DownloadEngine* Engine() const { return engine_; }

 private:
  DownloadEngine* engine_ = nullptr;
  OwnerLoop loop_;
  int replyTimerMs_ = 0;
};

}  // namespace lumora
