#pragma once
// Ctrl-C (SIGINT) and SIGTERM while a transfer runs: instead of ending the
// program with the display left at the transfer speed, the signal is only
// noted, and the run's loop stops the run cleanly. Outside a transfer the
// signals keep their usual effect.

namespace lumora {

// Catches SIGINT and SIGTERM while at least one object lives (runs on several
// ports share them); the usual handling comes back when the last one ends.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The signal that asked to stop (SIGINT, SIGTERM), or 0 when none came.
  static int Requested();
};

// "Ctrl-C (SIGINT)" or "SIGTERM".
const char* InterruptSignalName(int signal);

}  // namespace lumora
