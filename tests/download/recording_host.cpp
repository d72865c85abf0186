/*
 * Turns the callbacks of a download run into lists and counters that a test can compare
 * afterwards. RunStarted clears the log and resets the progress, ItemStarted sets the maximum that
 * ProgressChanged measures against, and BusyEnded ends the busy state; the other lists keep
 * growing from run to run.
 */
#include "recording_host.h"

#include "download/run_texts.h"

namespace lumora {

int RecordingHost::ShowMessageBox(const std::string& text, int flags) {
  calls.push_back("ShowMessageBox");
  messages.push_back({text, flags});
  return AsksYesNo(flags) ? ID_YES : ID_OK;
}

void RecordingHost::RunStarted(const RunOverview& /*run*/) {
  calls.push_back("RunStarted");
  log.clear();
  progressMax = 100;
  progressPos = 0;
  busy = true;
}

void RecordingHost::ItemStarted(const ItemStart& item) {
  items.push_back(item);
  progressMax = ProgressMaximum(item.itemBytes);
  calls.push_back("ItemStarted(" + std::to_string(progressMax) + ")");
  statusTexts.emplace_back(ItemStatusText(item), ItemCountText(item));
}

void RecordingHost::ProgressChanged(const BlockProgress& progress) {
  ++progressCalls;
  progressPos = ProgressPosition(progress);
  // Stays true once set, so one position past the maximum still shows after later ones.
  progressPastMax = progressPastMax || progressPos > progressMax;
}

void RecordingHost::ItemEnded(const ItemEnd& item) {
  itemEnds.push_back(item);
  const std::optional<RunLogLine> line = ItemLogLine(item);
  // The end is already in itemEnds by now.
  if (!line) return;
  calls.push_back("LogLine");
  log.push_back({line->text, line->failed});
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
