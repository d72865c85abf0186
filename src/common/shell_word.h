#pragma once
// A word of a command line that a person pastes into a shell.
#include <string>

namespace lumora {

// word as a POSIX shell takes it: as it is when it holds only letters,
// digits and / . _ - : (a device path or a Windows port name never holds
// more), else in single quotes, a quote inside written '\''.
std::string ShellWord(const std::string& word);

}  // namespace lumora
