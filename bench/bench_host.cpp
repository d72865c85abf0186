#include "bench_host.h"

namespace lumora::bench {

int BenchHost::ShowMessageBox(const std::string& text, int /*flags*/) {
  messages_.push_back(text);
  return ID_OK;
}

void BenchHost::ShowLogOnRichEdit(const std::string& text, bool error) {
  messages_.push_back((error ? "log (error): " : "log: ") + text);
}

}  // namespace lumora::bench
