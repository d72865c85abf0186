#include "recording_host.h"

namespace lumora {

int RecordingHost::ShowMessageBox(const std::string& text, int flags) {
  calls.push_back("ShowMessageBox");
  messages.push_back({text, flags});
  return flags == MB_ICONQUESTION_YESNO ? ID_YES : ID_OK;
}

void RecordingHost::actBtnDisableExecute() {
  calls.push_back("actBtnDisableExecute");
  busy = true;
}

void RecordingHost::actBtnEnableExecute() {
  calls.push_back("actBtnEnableExecute");
  busy = false;
}

void RecordingHost::StartProgress(const std::string& text, int max, int clearLog) {
  calls.push_back("StartProgress(" + text + "," + std::to_string(max) + "," +
                  std::to_string(clearLog) + ")");
  if (clearLog == 1) log.clear();
  progressMax = max;
  progressPos = 0;
}

void RecordingHost::StopProgress() {
  calls.push_back("StopProgress");
  progressPos = 0;
}

void RecordingHost::SetProgressPos(int value) {
  ++progressCalls;
  progressPos = value;
}

void RecordingHost::SetProgressMax(int value) {
  calls.push_back("SetProgressMax(" + std::to_string(value) + ")");
  progressMax = value;
}

void RecordingHost::ShowStatusTexts(const std::string& text1, const std::string& text2) {
  calls.push_back("ShowStatusTexts");
  statusTexts.emplace_back(text1, text2);
}

void RecordingHost::ShowLogOnRichEdit(const std::string& text, bool error) {
  calls.push_back("ShowLogOnRichEdit");
  log.push_back({text, error});
  if (onLog) onLog(log.back());
}

void RecordingHost::StopSecondsCounter() { calls.push_back("StopSecondsCounter"); }

}  // namespace lumora
