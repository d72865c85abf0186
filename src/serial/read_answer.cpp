/*
 * Collects an answer by alternating ReadComm with a wait on the port, until the answer rule plus a
 * quiet line, the deadline or a stop request ends the loop. Bytes are appended to the caller's
 * buffer, so what it already holds counts towards the rule. QuietTimeAt derives a silence length
 * from the line speed.
 */
#include "serial/read_answer.h"

#include <algorithm>
#include <cstdint>

#include "serial/serial_link.h"

namespace lumora {

namespace {

constexpr int kQuietCharacters = 4;
constexpr int kBitsPerCharacter = 10;  // start, 8 data, stop
constexpr int kSlowestBaud = 9600;
constexpr std::chrono::milliseconds kShortestQuiet{2};

}  // namespace

bool AnswerRule::Complete(const Bytes& answer) const {
  if (size > 0 && answer.size() >= size) return true;
  return terminator && !answer.empty() && answer.back() == *terminator;
}

Clock::Duration QuietTimeAt(int baud) {
  const std::chrono::microseconds quiet(int64_t{kQuietCharacters} * kBitsPerCharacter * 1000000 /
                                        (baud > 0 ? baud : kSlowestBaud));
  // At 9600 baud the 40 bits take 4166 us; at 115200 they take 347 us, so the 2 ms floor applies.
  return std::max<Clock::Duration>(quiet, kShortestQuiet);
}

bool ReadAnswer(CommHandle& handle, const AnswerRule& rule, Clock::TimePoint deadline,
                Bytes& answer, const StopCheck& stop) {
  Clock& clock = CurrentClock();
  bool arrived = false;
  Clock::TimePoint lastArrival = clock.Now();
  for (;;) {
    Bytes got;
    std::string ignored;
    if (ReadComm(handle, got, ignored)) {
      answer += got;
      arrived = true;
      lastArrival = clock.Now();
    }
    const Clock::TimePoint now = clock.Now();
    if (now >= deadline || StopAsked(stop)) return arrived;
    Clock::TimePoint until = deadline;
    if (rule.Complete(answer)) {
      // Each arrival moves lastArrival and so restarts the quiet time; a byte after the terminator
      // can even make the answer incomplete again.
      if (now - lastArrival >= rule.quiet) return arrived;
      until = std::min(until, lastArrival + rule.quiet);
    }
    Clock::Duration slice = clock.WaitSlice(until);
    if (stop) slice = std::min<Clock::Duration>(slice, kStopLookEvery);
    if (!handle ||
        !handle->WaitReadableOrTimeOut(std::chrono::ceil<std::chrono::milliseconds>(slice))) {
      // Nothing can come on this port: no need to look again before the end.
      PauseUntilUnlessStopped(deadline, stop);
      return arrived;
    }
  }
}

}  // namespace lumora
