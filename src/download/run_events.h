#pragma once
// What the run's state machine is told: the display's frames (decoded once),
// the ends of the steps it asked for, and what happens around the run.
#include <string>
#include <variant>

#include "transfer/reply_reassembly.h"

namespace lumora {

// The port the machine asked for is open (or could not be opened).
struct PortOpened {
  bool ok = true;
  std::string error;  // the open's message
};

// A synchronous exchange the machine asked for ended: its success flag and
// error text as the exchange gives them ("Failed to read data", ...).
struct ExchangeEnded {
  bool ok = true;
  std::string error;
  // A model query's answer: the name the display gave (empty for the other
  // exchanges, and when it gave none).
  std::string model;
};

// A pause the machine waits for has passed.
struct PauseElapsed {};

// A complete frame of the display's, while an item streams.
struct DisplayFrame {
  ReplyFrame frame;
};

// The reply timer ran out: nothing came from the display for its interval.
struct ReplyTimerFired {};

// The person asked to stop (the command line's Ctrl-C, a signal).
struct StopAskedFor {};

// The transfer port failed while an item streamed.
struct PortLost {
  std::string reason;
};

using RunEvent = std::variant<PortOpened, ExchangeEnded, PauseElapsed, DisplayFrame,
                              ReplyTimerFired, StopAskedFor, PortLost>;

}  // namespace lumora
