#include "transfer/answer_wait.h"

#include "serial/serial_link.h"
#include "transfer/wall_clock.h"

namespace lumora {

bool AwaitAnswer(SerialContext& ctx, AnswerRule rule, const AnswerTiming& timing,
                 const char* timedOutText, Bytes& answer, std::string& err) {
  CommHandle& port = ctx.TransferPort;
  const StopCheck& stop = ctx.StopRequested;
  answer.clear();
  rule.quiet = QuietTimeAt(port ? port->LineSpeed() : 0);
  Clock& clock = CurrentClock();
  Clock::TimePoint look = clock.Now() + std::chrono::milliseconds(timing.firstLookMs);
  const Clock::TimePoint expiry = WallClockTimeout(timing.limitTicks, look).ExpiresAt();
  for (bool first = true;; first = false) {
    const bool arrived = ReadAnswer(port, rule, look, answer, stop);
    if (StopAsked(stop)) {
      err = kStoppedText;
      return false;
    }
    if (!arrived && (timing.silent == SilentLook::FailsEvery ||
                     (first && timing.silent == SilentLook::FailsFirst))) {
      err = kReadFailedText;
      return false;
    }
    if (rule.Complete(answer)) return true;
    if (look >= expiry) break;
    if (timing.lookEveryMs == 0) {
      look = expiry;
      continue;
    }
    // The limit is checked at the next look, before anything more is read.
    look += std::chrono::milliseconds(timing.lookEveryMs);
    if (look >= expiry) {
      if (!PauseUntilUnlessStopped(look, stop)) {
        err = kStoppedText;
        return false;
      }
      break;
    }
  }
  err = timedOutText;
  return false;
}

}  // namespace lumora
