#include <unistd.h>

#include <iostream>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
  return lumora::RunCli(argc, argv, std::cout, std::cerr, std::cin, isatty(STDIN_FILENO) == 1);
}
