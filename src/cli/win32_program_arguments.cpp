#include "cli/program_arguments.h"
#include "common/win32_api_text.h"

// After windows.h, which it needs.
#include <shellapi.h>

namespace lumora {

// The wide command line keeps every character; main's argv is only the
// fallback when the system cannot split it.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace lumora
