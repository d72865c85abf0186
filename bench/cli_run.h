#pragma once
// lumora-cli run once by a benchmark, its output into files: how long it
// took from start to exit, its exit code, its own processor time and what it
// printed.
#include <string>
#include <vector>

namespace lumora::bench {

struct CliRun {
  int exitCode = -1;  // -1: it did not exit normally (or did not start)
  double seconds = 0;
  double userSeconds = 0;  // processor time, from the kernel's account of the child
  double systemSeconds = 0;
  std::string out;
  std::string err;
};

// Runs the built lumora-cli with args, stdin empty, stdout and stderr into
// dir/cli.out and dir/cli.err.
CliRun RunCli(const std::vector<std::string>& args, const std::string& dir);

}  // namespace lumora::bench
