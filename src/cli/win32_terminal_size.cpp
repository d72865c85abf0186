/*
 * Asks the console about standard output; when that is a pipe or a file the queries fail, and the
 * width is taken as 80.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "cli/terminal_size.h"

namespace lumora {

bool StdoutIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return 80;
  // Both edges are inclusive: 0 to 119 is 120 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace lumora
