// settings defaults | download [FILE] | save FILE [--from FILE]: the basic
// settings through the same controls model, record and files as the window.
#include <CLI/CLI.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/terminal_messages.h"
#include "settings/display_info_sync.h"
#include "settings/download_basic_set.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"
#include "settings/unlisted_setting.h"

namespace lumora {
namespace {

// The window's state after start: the defaults in the record and controls.
struct SettingsState {
  TDisplayInfo info;
  SettingsControls controls;
  SettingsState() { LoadDefaultSettings(info, controls); }
};

// Loads path into the state as "Load Setting" does. False after showing why.
bool LoadInto(CliContext& ctx, SettingsState& state, const std::string& path) {
  DisplayInfoChange(state.info, state.controls);
  std::string errStr;
  const SettingsFileResult result = LoadSettingsFile(path, state.info, state.controls, errStr);
  if (result.ok) return true;
  ctx.messages->ShowMessageBox(result.message.empty() ? errStr : result.message,
                               result.icon != 0 ? result.icon : MB_ICONWARNING_OK);
  // The fixed message stays as it is; why the file could not be read follows.
  if (!result.detail.empty()) ctx.messages->Note(result.detail);
  return false;
}

int RunDefaults(CliContext& ctx) {
  ctx.messages->out() << TextToUtf8(GetDefaultSettings()) << '\n';
  return kExitOk;
}

int RunDownload(CliContext& ctx, const std::string& file) {
  SettingsState state;
  if (!file.empty() && !LoadInto(ctx, state, file)) return kExitFailure;
  DisplayInfoChange(state.info, state.controls);
  // The window cannot send such a value (its list then has no selection);
  // the command line must not either.
  if (const auto unlisted = FindUnlistedSetting(state.info)) {
    return ReportFailure(
        ctx, file + ": " + std::string(unlisted->member) + " " + std::to_string(unlisted->value) +
                 " is no " + std::string(unlisted->kind) + " the display knows; nothing was sent");
  }
  std::string errStr;
  if (!DownloadBasicSet(ctx.serial, state.info, errStr)) {
    return ReportFailure(ctx, "Basic Setting Failed, " + errStr, errStr);
  }
  ctx.messages->ShowMessageBox("Done !", MB_ICONINFORMATION_OK);
  return kExitOk;
}

int RunSave(CliContext& ctx, const std::string& file, const std::string& from) {
  SettingsState state;
  if (!from.empty() && !LoadInto(ctx, state, from)) return kExitFailure;
  DisplayInfoChange(state.info, state.controls);
  std::string errStr;
  const SettingsFileResult result = SaveSettingsFile(file, state.info, errStr);
  const std::string& message = result.message.empty() ? errStr : result.message;
  if (!result.ok) return ReportFailure(ctx, message);
  ctx.messages->ShowMessageBox(message, MB_ICONINFORMATION_OK);
  return kExitOk;
}

}  // namespace

void RegisterSettingsCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* settings = app.add_subcommand("settings", "Basic settings: defaults, download, save");
  settings->require_subcommand(1);

  SetCommand(settings->add_subcommand("defaults", "Print the default settings text"), ctx,
             RunDefaults);

  auto downloadFile = std::make_shared<std::string>();
  CLI::App* download = settings->add_subcommand(
      "download", "Write the basic settings (defaults, or those of FILE) into the display");
  download->add_option("FILE", *downloadFile, "Settings file (*.ini)");
  SetPortCommand(download, ctx,
                 [downloadFile](CliContext& c) { return RunDownload(c, *downloadFile); });

  auto saveFile = std::make_shared<std::string>();
  auto saveFrom = std::make_shared<std::string>();
  CLI::App* save = settings->add_subcommand(
      "save", "Write a settings file (FILE gets the extension .ini) from the defaults");
  save->add_option("FILE", *saveFile, "Settings file to write")->required();
  save->add_option("--from", *saveFrom, "Settings file to start from instead of the defaults");
  SetCommand(save, ctx,
             [saveFile, saveFrom](CliContext& c) { return RunSave(c, *saveFile, *saveFrom); });
}

}  // namespace lumora
