// settings defaults | download [FILE] | save FILE [--from FILE], both with
// --welcome1/--welcome2 [--welcome-codepage]: the basic settings through the
// same controls model, record and files as the window.
#include <CLI/CLI.hpp>
#include <optional>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/command_steps.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "common/codepage.h"
#include "common/signs_in_force.h"
#include "common/text_fit.h"
#include "display/text_warnings.h"
#include "settings/catalogue.h"
#include "settings/display_info_sync.h"
#include "settings/download_basic_set.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"
#include "settings/settings_text_notes.h"
#include "settings/unlisted_setting.h"

namespace lumora {
namespace {

// The window's state after start: the defaults in the record and controls.
struct SettingsState {
  TDisplayInfo info;
  SettingsControls controls;
  SettingsState() { LoadDefaultSettings(info, controls); }
};

// The welcome lines as text, typed into the window's two edits and encoded
// as the window encodes them: in the welcome message's code-page list.
struct WelcomeArgs {
  std::optional<std::string> line1;
  std::optional<std::string> line2;
  std::string codePage;  // a CodePages name; "" keeps the list's row
};

// Loads path into the state as "Load Setting" does. False after showing why.
bool LoadInto(CliContext& ctx, SettingsState& state, const std::string& path) {
  DisplayInfoChange(state.info, state.controls);
  std::string errStr;
  const SettingsFileResult result = LoadSettingsFile(path, state.info, state.controls, errStr);
  for (const std::string& warning : result.warnings) ctx.messages->Note("warning: " + warning);
  if (result.ok) return true;
  ctx.messages->ShowMessageBox(result.message.empty() ? errStr : result.message,
                               result.icon != 0 ? result.icon : MB_ICONWARNING_OK);
  // The fixed message stays as it is; why the file could not be read follows.
  if (!result.detail.empty()) ctx.messages->Note(result.detail);
  return false;
}

int RunDefaults(CliContext& ctx) {
  const std::string settings = TextToUtf8(GetDefaultSettings());
  ShowResult(ctx, "settings", {{"settings", EventMembers::parse(settings)}}, settings);
  return kExitOk;
}

// The name of the welcome message's code page as the catalogue lists it; the
// ANSI code page's number when the list has no row.
std::string CodePageNameOf(int row) {
  return row >= 0 && static_cast<size_t>(row) < CodePages.size()
             ? CodePageDisplayNameUtf8(CodePages[static_cast<size_t>(row)])
             : "code page " + std::to_string(WelcomeCodePage(row));
}

struct WelcomeLineOption {
  const char* name;  // "--welcome1"
  int lineNumber;
  int limit;  // the bytes of the line's place in the settings block
};

// Puts one typed welcome line into its edit, encoded in the welcome message's
// code page (row). False after showing why: the settings block has no
// separators, so a line longer than its place would move every field behind
// it.
bool TakeWelcomeLine(CliContext& ctx, const std::string& typed, const WelcomeLineOption& option,
                     int row, Text& edit) {
  const Text text = Utf8ToText(typed);
  const int codePage = WelcomeCodePage(row);
  const size_t bytes = text.empty() ? 0 : TextToDisplayBytes(text, codePage).size();
  if (bytes > static_cast<size_t>(option.limit)) {
    // A code page of two bytes a character counts bytes, not characters.
    const std::string length =
        bytes == text.size()
            ? "is " + std::to_string(bytes) + " characters long"
            : "takes " + std::to_string(bytes) + " bytes in " + CodePageNameOf(row);
    ReportUsageError(ctx, std::string(option.name) + " " + length + "; the display's line " +
                              std::to_string(option.lineNumber) + " takes at most " +
                              std::to_string(option.limit));
    return false;
  }
  // As the text command says it: the characters the code page lacks go out
  // as "?".
  for (const std::string& warning :
       FitWarnings(TextFit{FitText(text, codePage, bytes).lacking, Text()}, CodePageNameOf(row))) {
    ctx.messages->Note("warning: " + std::string(option.name) + ": " + warning);
  }
  edit = text;
  return true;
}

// Puts the welcome options into the controls, as typing them in the window
// does. False after showing why (a usage error: the line is longer than the
// display's line).
bool TakeWelcome(CliContext& ctx, SettingsState& state, const WelcomeArgs& welcome) {
  if (!welcome.codePage.empty()) {
    const int row = FindCodePageByName(welcome.codePage);
    if (row < 0) {
      ReportUnknownName(ctx, "code page", welcome.codePage, CodePageNameList());
      return false;
    }
    state.controls.cbb_CodePage = row;
  }
  const struct {
    const std::optional<std::string>& typed;
    WelcomeLineOption option;
    Text& edit;
  } lines[] = {{welcome.line1, {"--welcome1", 1, kLine1MaxLength}, state.controls.edt_line1},
               {welcome.line2, {"--welcome2", 2, kLine2MaxLength}, state.controls.edt_line2}};
  for (const auto& line : lines) {
    if (line.typed &&
        !TakeWelcomeLine(ctx, *line.typed, line.option, state.controls.cbb_CodePage, line.edit)) {
      return false;
    }
  }
  // The window keeps the glass's code page and the welcome message's apart;
  // a welcome line in another one than the display uses shows as other
  // characters.
  const int glass = state.controls.rg_Down_CodePage;
  const int welcomeRow = state.controls.cbb_CodePage;
  if ((welcome.line1 || welcome.line2) && glass >= 0 && welcomeRow >= 0 && glass != welcomeRow) {
    ctx.messages->Note("warning: the welcome lines are written in " +
                       CodePageDisplayNameUtf8(CodePages[welcomeRow]) +
                       " but the display is set to " + CodePageDisplayNameUtf8(CodePages[glass]) +
                       "; it shows them in its own code page");
  }
  return true;
}

int RunSettingsDownload(CliContext& ctx, const std::string& file, const WelcomeArgs& welcome,
                        bool force) {
  SettingsState state;
  if (!file.empty() && !LoadInto(ctx, state, file)) return kExitFailure;
  if (!TakeWelcome(ctx, state, welcome)) return kExitUsage;
  DisplayInfoChange(state.info, state.controls);
  return DownloadSettingsRecord(ctx, state.info, file, force).code;
}

int RunSave(CliContext& ctx, const std::string& file, const std::string& from,
            const WelcomeArgs& welcome) {
  SettingsState state;
  if (!from.empty() && !LoadInto(ctx, state, from)) return kExitFailure;
  if (!TakeWelcome(ctx, state, welcome)) return kExitUsage;
  DisplayInfoChange(state.info, state.controls);
  std::string errStr;
  const SettingsFileResult result = SaveSettingsFile(file, state.info, errStr);
  const std::string& message = result.message.empty() ? errStr : result.message;
  if (!result.ok) return ReportFailure(ctx, message);
  ctx.messages->ShowMessageBox(message, MB_ICONINFORMATION_OK);
  return kExitOk;
}

void AddWelcomeOptions(CLI::App* command, WelcomeArgs& welcome) {
  command->add_option("--welcome1", welcome.line1, "Welcome message line 1, as text");
  command->add_option("--welcome2", welcome.line2, "Welcome message line 2, as text");
  command->add_option("--welcome-codepage", welcome.codePage,
                      "Code page the welcome lines are written in (default: the display's)");
}

}  // namespace

StepEnd DownloadSettingsRecord(CliContext& ctx, const TDisplayInfo& info, const std::string& file,
                               bool force) {
  const auto refused = [&ctx](const std::string& why) {
    return FailedStep(ctx, OpResult::Failure(why));
  };
  // The window cannot send such a value (its list then has no selection);
  // the command line must not either.
  if (const auto unlisted = FindUnlistedSetting(info)) {
    return refused(file + ": " + std::string(unlisted->member) + " " +
                   std::to_string(unlisted->value) + " is no " + std::string(unlisted->kind) +
                   " the display knows; nothing was sent");
  }
  const std::string overflow =
      WelcomeLinesOverflow(info.wel_mess1, info.wel_mess2, kLine1MaxLength, kLine2MaxLength);
  if (!overflow.empty()) return refused(overflow + "; nothing was sent");
  // A hand-edited file in UTF-8 puts bytes on the glass that show as other
  // characters; the window asks, the command line wants --force.
  const std::vector<int> utf8Lines = Utf8WelcomeLines(info.wel_mess1, info.wel_mess2);
  if (!utf8Lines.empty() && !force) {
    const std::string which = utf8Lines.size() == 1
                                  ? "line " + std::to_string(utf8Lines[0]) + " looks"
                                  : std::string("lines 1 and 2 look");
    return refused((file.empty() ? std::string() : file + ": ") + which +
                   " like UTF-8 text, not the display's code page; nothing was "
                   "sent (--force sends it anyway)");
  }
  if (OpResult sent = DownloadBasicSet(ctx.serial, info); !sent) {
    sent.error = "Basic Setting Failed, " + sent.error;
    return FailedStep(ctx, sent);
  }
  ctx.messages->ShowMessageBox("Done !", MB_ICONINFORMATION_OK);
  return {};
}

void RegisterSettingsCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* settings = app.add_subcommand("settings", "Basic settings: defaults, download, save");
  settings->require_subcommand(1);

  SetCommand(settings->add_subcommand("defaults", "Print the default settings text"), ctx,
             RunDefaults);

  auto downloadFile = std::make_shared<std::string>();
  CLI::App* download = settings->add_subcommand(
      "download", "Write the basic settings (defaults, or those of FILE) into the display");
  download->add_option("FILE", *downloadFile, "Settings file (*.ini)");
  auto downloadWelcome = std::make_shared<WelcomeArgs>();
  AddWelcomeOptions(download, *downloadWelcome);
  auto downloadForce = std::make_shared<bool>(false);
  download->add_flag("--force", *downloadForce,
                     "Send welcome lines that look like UTF-8 text all the same");
  SetPortCommand(download, ctx, [downloadFile, downloadWelcome, downloadForce](CliContext& c) {
    return RunSettingsDownload(c, *downloadFile, *downloadWelcome, *downloadForce);
  });

  auto saveFile = std::make_shared<std::string>();
  auto saveFrom = std::make_shared<std::string>();
  CLI::App* save = settings->add_subcommand(
      "save", "Write a settings file (FILE gets the extension .ini) from the defaults");
  save->add_option("FILE", *saveFile, "Settings file to write")->required();
  save->add_option("--from", *saveFrom, "Settings file to start from instead of the defaults");
  auto saveWelcome = std::make_shared<WelcomeArgs>();
  AddWelcomeOptions(save, *saveWelcome);
  SetCommand(save, ctx, [saveFile, saveFrom, saveWelcome](CliContext& c) {
    return RunSave(c, *saveFile, *saveFrom, *saveWelcome);
  });
}

}  // namespace lumora
