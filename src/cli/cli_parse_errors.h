#pragma once
// Clear texts for what is wrong with a command line, in place of the argument
// parser's terse ones: an unknown command lists the commands, a value that is
// not allowed names the allowed ones, a missing argument names the command
// that needs it.
#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace lumora {

// The message (without the "lumora-cli: " prefix) for error, raised while app
// parsed args (the arguments after the program's name).
std::string ExplainParseError(CLI::App& app, const CLI::ParseError& error,
                              const std::vector<std::string>& args);

// "a, b, c or d", for help texts and messages.
std::string JoinChoices(const std::vector<std::string>& choices);

}  // namespace lumora
