#pragma once
// A host for tests: records what the run shows, in call order, and runs the
// owner's side on the test's thread with the loop of a program without a
// window (posted notifications and the reply timer).
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "download/loop_download_host.h"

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

class RecordingHost : public LoopDownloadHost {
 public:
  using LoopDownloadHost::RunUntilIdle;
  // The same with the tests' usual limit.
  bool RunUntilIdle() { return RunUntilIdle(std::chrono::seconds(30)); }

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

  // Everything recorded, in call order ("SetProgressPos" only counted).
  std::vector<std::string> calls;
  std::vector<LogLine> log;
  std::vector<Message> messages;
  std::vector<std::pair<std::string, std::string>> statusTexts;
  int progressMax = 0;
  int progressPos = 0;
  int progressCalls = 0;
  bool busy = false;
  // Called after each log line is recorded, on the owner's thread.
  std::function<void(const LogLine&)> onLog;
};

}  // namespace lumora
