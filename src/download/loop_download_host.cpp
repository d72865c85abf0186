/*
 * Drives a download run without a window by passing the engine's posted work and reply timer to an
 * OwnerLoop.
 */
#include "download/loop_download_host.h"

#include "download/download_engine.h"

namespace lumora {

bool LoopDownloadHost::RunUntilIdle(std::chrono::milliseconds maxWait) {
  // Without an attached engine this counts as idle and returns at once.
  return RunUntil([this] { return engine_ == nullptr || !engine_->RunActive(); }, maxWait);
}

bool LoopDownloadHost::RunUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds maxWait) {
  return loop_.RunUntil(done, maxWait);
}

int LoopDownloadHost::ShowMessageBox(const std::string& /*text*/, int flags) {
  // Boxes that ask no yes/no question are answered with OK.
  return AsksYesNo(flags) ? ID_NO : ID_OK;
}

void LoopDownloadHost::RestartReplyTimer(int intervalMs) {
  replyTimerMs_ = intervalMs;
  loop_.StartTimer(intervalMs, [this] {
    if (engine_) engine_->timOutTimer();
  });
}

void LoopDownloadHost::StopReplyTimer() { loop_.StopTimer(); }

void LoopDownloadHost::PostToOwner(std::function<void()> fn) { loop_.Post(std::move(fn)); }

}  // namespace lumora
