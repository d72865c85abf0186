#pragma once

namespace lumora {

// True when stdout is a terminal (progress is then redrawn in place).
bool StdoutIsTerminal();
// The width of the terminal on stdout in characters; 80 when it is unknown.
int TerminalColumns();

}  // namespace lumora
