#include <csignal>

#include "cli/broken_pipe.h"

namespace lumora {

// Without a handler SIGPIPE ends the process at the first write after the
// reader left; ignored, the write fails with EPIPE and the stream goes bad.
void KeepRunningWithoutReader() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace lumora
