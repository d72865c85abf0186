#pragma once
// How a synchronous exchange on the transfer port waits for the display's
// answer. The exchange looks at the line at fixed moments: a first look some
// time after its frame went out, then further looks until a limit. Between
// looks the answer is read as it arrives, so an exchange whose answer is
// complete goes on at once; what the rules decide is what had arrived by the
// look, exactly as if the exchange had slept until then and read.
#include <string>

#include "common/bytes.h"
#include "serial/read_answer.h"
#include "serial/serial_context.h"

namespace lumora {

enum class SilentLook {
  Allowed,     // a look that finds nothing new just waits for the next
  FailsFirst,  // nothing at all by the first look ends the exchange
  FailsEvery,  // any look that finds nothing new ends it
};

struct AnswerTiming {
  int firstLookMs;  // after sending
  int lookEveryMs;  // later looks this far apart; 0: one look at the limit
  int limitTicks;   // WallClockTimeout counted from the first look
  SilentLook silent;
};

// What an exchange reports when ctx.StopRequested ended it.
inline constexpr const char* kStoppedText = "Stopped on request";

// Reads the answer to a frame sent just now on ctx.TransferPort into answer
// (emptied first), with the rule's quiet time set for the port's present line
// speed. True once it is complete; otherwise false with err "Failed to read
// data" when a look found nothing new (as timing.silent says), timedOutText
// when the limit passed, or kStoppedText, at once, when ctx.StopRequested
// asks to stop.
bool AwaitAnswer(SerialContext& ctx, AnswerRule rule, const AnswerTiming& timing,
                 const char* timedOutText, Bytes& answer, std::string& err);

}  // namespace lumora
