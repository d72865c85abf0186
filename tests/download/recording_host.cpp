#include "recording_host.h"

namespace lumora {

int RecordingHost::ShowMessageBox(const std::string& text, int flags) {
  calls.push_back("ShowMessageBox");
  messages.push_back({text, flags});
  return AsksYesNo(flags) ? ID_YES : ID_OK;
}

void RecordingHost::RunStarted() {
  calls.push_back("RunStarted");
  log.clear();
  progressMax = 100;
  progressPos = 0;
  busy = true;
}

void RecordingHost::ItemStarted(const std::string& status, const std::string& count,
                                int progressMax_) {
  calls.push_back("ItemStarted(" + std::to_string(progressMax_) + ")");
  statusTexts.emplace_back(status, count);
  progressMax = progressMax_;
}

void RecordingHost::ProgressChanged(int position) {
  ++progressCalls;
  progressPos = position;
  progressPastMax = progressPastMax || position > progressMax;
}

void RecordingHost::LogLine(const std::string& text, bool failed) {
  calls.push_back("LogLine");
  log.push_back({text, failed});
  if (onLog) onLog(log.back());
}

void RecordingHost::RunFinished(const RunReport& report) {
  calls.push_back("RunFinished");
  reports.push_back(report);
}

void RecordingHost::BusyEnded() {
  calls.push_back("BusyEnded");
  busy = false;
  progressPos = 0;
}

}  // namespace lumora
