/*
 * Hands the arguments, the standard streams and whether stdin is a terminal to RunCli, whose
 * result becomes the exit code.
 */
#include <unistd.h>

#include <iostream>

#include "cli/broken_pipe.h"
#include "cli/cli_app.h"
#include "cli/program_arguments.h"

int main(int argc, char** argv) {
  lumora::KeepRunningWithoutReader();
  const std::vector<std::string> arguments = lumora::ProgramArguments(argc, argv);
  // These point into the strings of arguments, which must stay unchanged until RunCli returns.
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return lumora::RunCli(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr,
                        std::cin, isatty(STDIN_FILENO) == 1);
}
