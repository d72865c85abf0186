#include "bench_host.h"

namespace lumora::bench {

bool BenchHost::RunUntilIdle(std::chrono::milliseconds timeout) {
  return loop_.RunUntil([this] { return engine_ == nullptr || !engine_->RunActive(); }, timeout);
}

int BenchHost::ShowMessageBox(const std::string& text, int /*flags*/) {
  messages_.push_back(text);
  return ID_OK;
}

void BenchHost::ShowLogOnRichEdit(const std::string& text, bool error) {
  messages_.push_back((error ? "log (error): " : "log: ") + text);
}

void BenchHost::RestartReplyTimer(int intervalMs) {
  loop_.StartTimer(intervalMs, [this] {
    if (engine_) engine_->timOutTimer();
  });
}

}  // namespace lumora::bench
