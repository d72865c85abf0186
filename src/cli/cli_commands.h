#pragma once
// The command groups of lumora-cli. Each group registers its commands on the
// application in its own file; cli_app.cpp calls every Register function once.
namespace CLI {
class App;
}

namespace lumora {

struct CliContext;

// ports, catalogue
void RegisterInfoCommands(CLI::App& app, CliContext& ctx);
// version, clear, text, preview, pattern, brightness, charset, restart
void RegisterDisplayCommands(CLI::App& app, CliContext& ctx);
// text, preview (called by RegisterDisplayCommands, in the order of the help)
void RegisterTextCommands(CLI::App& app, CliContext& ctx);
// settings defaults | download | save
void RegisterSettingsCommands(CLI::App& app, CliContext& ctx);
// identify: each port's name on its own display
void RegisterIdentifyCommand(CLI::App& app, CliContext& ctx);
// glyph list | cells | put | remove
void RegisterGlyphCommands(CLI::App& app, CliContext& ctx);
// doctor
void RegisterDoctorCommand(CLI::App& app, CliContext& ctx);
// profile check
void RegisterProfileCommands(CLI::App& app, CliContext& ctx);
// apply PROFILE
void RegisterApplyCommand(CLI::App& app, CliContext& ctx);

}  // namespace lumora
