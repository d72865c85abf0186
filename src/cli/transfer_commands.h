#pragma once
// flash, fonts, format and catalogue --flash: the commands of the Download
// File page on the command line.
namespace CLI {
class App;
}

namespace lumora {

struct CliContext;

// Call after RegisterInfoCommands (it adds --flash to 'catalogue').
void RegisterTransferCommands(CLI::App& app, CliContext& ctx);

}  // namespace lumora
