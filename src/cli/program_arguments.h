#pragma once
// The command line as UTF-8 texts, whatever the system hands to main: on
// Windows main's argv is in the ANSI code page, which turns every character
// outside it (Cyrillic text for a CP866 display, say) into "?".
#include <string>
#include <vector>

namespace lumora {

std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace lumora
