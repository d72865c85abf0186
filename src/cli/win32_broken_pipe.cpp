#include "cli/broken_pipe.h"

namespace lumora {

// Windows has no SIGPIPE: a write to a pipe without a reader already fails.
void KeepRunningWithoutReader() {}

}  // namespace lumora
