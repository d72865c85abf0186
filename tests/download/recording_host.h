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

struct LoggedLine {
  std::string text;
  bool failed;
  bool operator==(const LoggedLine&) const = default;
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
  void RunStarted(const RunOverview& run) override;
  void ItemStarted(const ItemStart& item) override;
  void ProgressChanged(const BlockProgress& progress) override;
  // Records the item's log line, as the window shows it ("LogLine").
  void ItemEnded(const ItemEnd& item) override;
  void RunFinished(const RunReport& report) override;
  void BusyEnded() override;

  // Every event and message, in order ("ProgressChanged" only counted; an
  // item's end as "LogLine" when it has a line).
  std::vector<std::string> calls;
  std::vector<LoggedLine> log;
  std::vector<Message> messages;
  std::vector<std::pair<std::string, std::string>> statusTexts;
  std::vector<RunReport> reports;
  std::vector<ItemStart> items;
  std::vector<ItemEnd> itemEnds;
  int progressMax = 0;
  int progressPos = 0;
  int progressCalls = 0;
  bool progressPastMax = false;  // a position beyond the item's maximum was shown
  bool busy = false;
  // Called after each log line is recorded, on the owner's thread.
  std::function<void(const LoggedLine&)> onLog;
};

}  // namespace lumora
