/*
 * Keeps message boxes and log lines in one list, in order, and answers each box with OK.
 */
#include "bench_host.h"

namespace lumora::bench {

int BenchHost::ShowMessageBox(const std::string& text, int /*flags*/) {
  messages_.push_back(text);
  return ID_OK;
}

void BenchHost::LogLine(const std::string& text, bool failed) {
  messages_.push_back((failed ? "log (error): " : "log: ") + text);
}

}  // namespace lumora::bench
