#pragma once

namespace lumora {

// The short usage text shown after a usage error, one note a line.
inline constexpr const char* kShortUsage[] = {
    "Usage: lumora-cli [--port NAME] [--baud N] [--config FILE] [--trace] [--yes] [--json] "
    "[--quiet] [--log FILE] COMMAND [ARGS]",
    "Run 'lumora-cli --help' for the commands, 'lumora-cli COMMAND --help' for one."};

}  // namespace lumora
