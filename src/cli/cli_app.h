#pragma once
#include <iosfwd>

namespace lumora {

// Runs lumora-cli with argv and returns the exit code: 0 success, 1 the
// command failed (its message on err), 2 a usage error. Never throws.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           std::istream& in, bool interactive);

}  // namespace lumora
