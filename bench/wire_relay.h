#pragma once
// A relay between the tool and the simulated display that watches the line:
// it gives the tool a pseudo-terminal of its own, copies bytes both ways to
// the simulator's device (with the tool's line settings), and times the
// exchange of one download item.
#include <string>

namespace lumora::bench {

// Runs until SIGTERM: prints the tool's device path as its first line, and at
// the end one line of figures (see transfer_bench.cpp). Returns the exit code.
int RunWireRelay(const std::string& simPort);

}  // namespace lumora::bench
