#pragma once
// A quiet DownloadHost for the benchmark: the command line's event loop, no
// output except the messages, which are kept.
#include <chrono>
#include <string>
#include <vector>

#include "download/download_engine.h"
#include "download/download_host.h"
#include "download/owner_loop.h"

namespace lumora::bench {

class BenchHost : public DownloadHost {
 public:
  void Attach(DownloadEngine& engine) { engine_ = &engine; }
  bool RunUntilIdle(std::chrono::milliseconds timeout);
  const std::vector<std::string>& Messages() const { return messages_; }

  int ShowMessageBox(const std::string& text, int flags) override;
  void actBtnDisableExecute() override {}
  void actBtnEnableExecute() override {}
  void StartProgress(const std::string&, int, int) override {}
  void StopProgress() override {}
  void SetProgressPos(int value) override {
    progressPos_ = value;
    ++progressSteps_;
  }
  void SetProgressMax(int value) override { progressMax_ = value; }
  // The last position and maximum of the progress bar, and how often it moved.
  int ProgressPos() const { return progressPos_; }
  int ProgressMax() const { return progressMax_; }
  long ProgressSteps() const { return progressSteps_; }
  void ShowStatusTexts(const std::string&, const std::string&) override {}
  void ShowLogOnRichEdit(const std::string& text, bool error) override;
  void StopSecondsCounter() override {}
  void RestartReplyTimer(int intervalMs) override;
  void StopReplyTimer() override { loop_.StopTimer(); }
  void PostToOwner(std::function<void()> fn) override { loop_.Post(std::move(fn)); }

 private:
  DownloadEngine* engine_ = nullptr;
  OwnerLoop loop_;
  std::vector<std::string> messages_;
  int progressPos_ = 0;
  int progressMax_ = 0;
  long progressSteps_ = 0;
};

}  // namespace lumora::bench
