#pragma once
// Reading a display's answer as it arrives: until it is complete by its rule
// (a number of bytes, or a terminating byte) and the line has gone quiet, or
// until a deadline, whichever comes first. Time is the clock in use
// (common/clock.h).
#include <cstddef>
#include <optional>

#include "common/bytes.h"
#include "common/clock.h"
#include "common/stop_signal.h"
#include "serial/serial_port.h"

namespace lumora {

struct AnswerRule {
  static AnswerRule OfSize(size_t size) { return {size, std::nullopt, {}}; }
  static AnswerRule EndingWith(char terminator) { return {0, terminator, {}}; }

  // Complete once the answer holds at least this many bytes (0: no size).
  size_t size = 0;
  // Complete while the answer's last byte is this one.
  std::optional<char> terminator;
  // After it is complete, the line must stay silent this long: bytes that
  // follow at once belong to the answer (an answer longer than expected must
  // be seen as such).
  Clock::Duration quiet{};

  bool Complete(const Bytes& answer) const;
};

// The quiet time for a line at baud: a few character times (10 bits each),
// and never below what a system timer can measure. baud 0 (unknown) counts
// as 9600, the slowest speed the display runs at.
Clock::Duration QuietTimeAt(int baud);

// Appends to answer what arrives on handle until answer is complete by rule
// and the line has been quiet for rule.quiet, or until deadline. Returns
// whether any byte arrived. An empty or failed port reads nothing and returns
// at the deadline. When stop asks to stop, it returns at once (the caller
// looks at stop again to tell why).
bool ReadAnswer(CommHandle& handle, const AnswerRule& rule, Clock::TimePoint deadline,
                Bytes& answer, const StopCheck& stop = {});

}  // namespace lumora
