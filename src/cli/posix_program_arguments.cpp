#include "cli/program_arguments.h"

namespace lumora {

// POSIX hands over the bytes as typed, which is UTF-8 in the locales the
// program supports.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace lumora
