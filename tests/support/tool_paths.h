#pragma once
// Where the built programs that tests and benchmarks start are. The paths are
// compiled into one small generated file of the build tree (see
// CMakeLists.txt), not into the command line of every file that uses them:
// so the other objects are the same in a clone in any folder, and the
// compiler cache serves them.
namespace lumora {

extern const char* const kSimPath;  // lumora-sim
extern const char* const kCliPath;  // lumora-cli

}  // namespace lumora
