/*
 * Asks the system whether stdout is a terminal and how many columns it has.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/terminal_size.h"

namespace lumora {

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

int TerminalColumns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

}  // namespace lumora
