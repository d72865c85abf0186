/*
 * Answers each message box with OK at once and keeps its text beside the log lines, in order.
 */
#include "bench_host.h"

namespace lumora::bench {

int BenchHost::ShowMessageBox(const std::string& text, int /*flags*/) {
  messages_.push_back(text);
  return ID_OK;
}

void BenchHost::ItemEnded(const ItemEnd& item) {
  if (const auto line = ItemLogLine(item)) {
    messages_.push_back((line->failed ? "log (error): " : "log: ") + line->text);
  }
}

}  // namespace lumora::bench
