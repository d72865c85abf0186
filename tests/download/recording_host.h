#pragma once
// A DownloadHost for tests: records every call in order and runs the owner's
// side on the test's thread with the command line's event loop (posted
// notifications and the reply timer).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "download/download_engine.h"
#include "download/download_host.h"
#include "download/owner_loop.h"

namespace lumora {

struct LogLine {
  std::string text;
  bool error;
  bool operator==(const LogLine&) const = default;
};

struct Message {
  std::string text;
  int flags;
  bool operator==(const Message&) const = default;
};

class RecordingHost : public DownloadHost {
 public:
  void Attach(DownloadEngine& engine) { engine_ = &engine; }

  // Runs the owner's loop until the run is over; false if it is still
  // running after timeout.
  bool RunUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  int ShowMessageBox(const std::string& text, int flags) override;
  void actBtnDisableExecute() override;
  void actBtnEnableExecute() override;
  void StartProgress(const std::string& text, int max, int clearLog) override;
  void StopProgress() override;
  void SetProgressPos(int value) override;
  void SetProgressMax(int value) override;
  void ShowStatusTexts(const std::string& text1, const std::string& text2) override;
  void ShowLogOnRichEdit(const std::string& text, bool error) override;
  void StopSecondsCounter() override;
  void RestartReplyTimer(int intervalMs) override;
  void StopReplyTimer() override;
  void PostToOwner(std::function<void()> fn) override;

  // Everything recorded, in call order ("SetProgressPos" only counted).
  std::vector<std::string> calls;
  std::vector<LogLine> log;
  std::vector<Message> messages;
  std::vector<std::pair<std::string, std::string>> statusTexts;
  int progressMax = 0;
  int progressPos = 0;
  int progressCalls = 0;
  int lastTimerInterval = 0;
  bool busy = false;
  // Called after each log line is recorded, on the owner's thread.
  std::function<void(const LogLine&)> onLog;

 private:
  DownloadEngine* engine_ = nullptr;
  OwnerLoop loop_;
};

}  // namespace lumora
