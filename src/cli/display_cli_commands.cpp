// version, clear, pattern, brightness, charset, restart: the display test and
// character-set commands, each a small function over the shared screen logic
// (text and preview: text_cli_commands.cpp).
#include <CLI/CLI.hpp>
#include <chrono>
#include <thread>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/cli_parse_errors.h"
#include "cli/command_steps.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "common/hex.h"
#include "display/display_commands.h"
#include "display/screen_actions.h"
#include "settings/brightness_choice.h"
#include "settings/catalogue.h"
#include "settings/display_info_sync.h"
#include "settings/settings_json.h"

namespace lumora {
namespace {

// Reports a failed display operation, or succeeds quietly as the window does.
int Outcome(CliContext& ctx, const OpResult& result) {
  // A result tests true on success, which prints nothing; otherwise ReportFailure both shows the
  // error and supplies the exit code.
  return result ? kExitOk : ReportFailure(ctx, result);
}

// ---- version -------------------------------------------------------------

int RunVersion(CliContext& ctx) {
  int version = -1;
  if (const OpResult read = ReadFirmwareVersion(ctx.serial, version); !read) {
    // Once the port opened, the read fails only when the display does not answer.
    const FailureKind kind = read.openFailure.failed ? FailureKind::kOther : FailureKind::kNoAnswer;
    return ReportFailure(ctx, read, kind);
  }
  ShowResult(ctx, "version", {{"version", version}}, std::to_string(version));
  return kExitOk;
}

// ---- clear, restart ------------------------------------------------------

int RunClear(CliContext& ctx) { return Outcome(ctx, ClearDisplay(ctx.serial)); }

int RunRestart(CliContext& ctx) { return Outcome(ctx, RestartDisplay(ctx.serial)); }

// ---- pattern -------------------------------------------------------------

// The first codes of the test patterns as typed: "20", "40", ..., "E0".
std::vector<std::string> PatternFirstCodes() {
  // The same strings serve as the help text, as the values the option accepts and as the input
  // RunPattern converts back, so a first code of 64 is offered as "40" and found again as 64.
  std::vector<std::string> codes;
  for (const TestPattern& pattern : TestPatterns()) {
    codes.push_back(IntToHexDigits(pattern.firstCode, 2));
  }
  return codes;
}

int RunPattern(CliContext& ctx, const std::string& firstCode) {
  // The typed code is hexadecimal: "40" is looked up as 64. The pattern's tag, not its code, is
  // what SendTestPattern takes.
  const TestPattern* pattern = FindTestPatternByCode(static_cast<int>(HexToInt(firstCode)));
  if (pattern == nullptr) return ReportUsageError(ctx, "no test pattern starts at " + firstCode);
  return Outcome(ctx, SendTestPattern(ctx.serial, pattern->tag));
}

// ---- brightness ----------------------------------------------------------

int RunBrightness(CliContext& ctx, const std::string& percent) {
  // The result is a row of the brightness list, not a percentage; a negative row means the text
  // names none.
  const int item = BrightnessItemOf(percent);
  if (item < 0) {
    return ReportUsageError(ctx, "the brightness must be " + JoinChoices(BrightnessPercents()));
  }
  return SetBrightnessItem(ctx, item).code;
}

// ---- charset -------------------------------------------------------------

struct CharsetArgs {
  std::string interChar;
  std::string codePage;  // empty: the character set's own code page
  // Matters only when the display does not tell its version; an answer from the display decides
  // the numbering otherwise.
  std::string firmware = "new";
};

// The fallback to --firmware is intended, yet "Setting Success!" alone would
// hide that the display may be at another speed and have heard nothing.
void WarnVersionUnread(CliContext& ctx, int numbering) {
  const std::string numberingText = numbering == kNumberingNew
                                        ? "the new numbering (--firmware new, version 30 or later)"
                                        : "the old numbering (--firmware old, version below 30)";
  // Keeps the --baud the user gave, so the suggested command starts from the same settings as this
  // one.
  const std::string detect = PastableCommand(ctx, "detect", true);
  ctx.messages->Note("the display did not answer its firmware version query at " +
                     std::to_string(ctx.serial.SelectedBaud) + " baud; the settings were sent in " +
                     numberingText + "; '" + detect + "' finds the display");
}

// Turns the names into table rows, settles the code page, and leaves the exchange to
// SendCharsetRows. The names are checked before anything is sent, so a usage error leaves the
// display as it was.
int RunCharset(CliContext& ctx, const CharsetArgs& args) {
  const int32_t interRow = FindInterCharByName(args.interChar);
  if (interRow < 0)
    return ReportUnknownName(ctx, "character set", args.interChar, InterCharNameList());
  // Choosing the set selects its own code page, as the character-set group does.
  SettingsControls controls;
  // These controls are used for this one lookup: selecting the set puts the row of its own code
  // page into rg_Down_CodePage, or a negative row when it has none.
  controls.SelectInterChar(interRow);
  int32_t codePageRow = controls.rg_Down_CodePage;
  // A code page given by name replaces the set's own, and is the way to use a set that has none.
  if (!args.codePage.empty()) {
    codePageRow = FindCodePageByName(args.codePage);
    if (codePageRow < 0)
      return ReportUnknownName(ctx, "code page", args.codePage, CodePageNameList());
  }
  // The row must not be negative past this point, because SendCharsetRows uses it as an index into
  // CodePages.
  if (codePageRow < 0) {
    return ReportUsageError(ctx, "The character set \"" + args.interChar +
                                     "\" has no code page of its own; choose one with --codepage");
  }
  // Anything but "old" counts as new; the option's check lets just these two words through.
  const int firmwareChoice = args.firmware == "old" ? kFirmwareBelow30 : kFirmwareFrom30;
  return SendCharsetRows(ctx, interRow, codePageRow, firmwareChoice).code;
}

// ---- registration --------------------------------------------------------

void AddPatternCommand(CLI::App& app, CliContext& ctx) {
  // The option writes into this string during the parse and the command reads it later, both after
  // this function has returned. The copy of the pointer in the lambda keeps the string alive until
  // then.
  auto code = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand("pattern", "Show the character codes of a test pattern");
  // A name without dashes makes the value positional, so it is typed as "pattern 40"; upper and
  // lower case both pass the check.
  sub->add_option("FIRST", *code, "First code shown: " + JoinChoices(PatternFirstCodes()))
      ->required()
      ->check(CLI::IsMember(PatternFirstCodes(), CLI::ignore_case));
  SetPortCommand(sub, ctx, [code](CliContext& c) { return RunPattern(c, *code); });
}

void AddBrightnessCommand(CLI::App& app, CliContext& ctx) {
  // Shared with the lambda for the same reason as the code in AddPatternCommand.
  auto percent = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand("brightness", "Set the brightness");
  sub->add_option("PERCENT", *percent, JoinChoices(BrightnessPercents()))
      ->required()
      ->check(CLI::IsMember(BrightnessChoices()));
  SetPortCommand(sub, ctx, [percent](CliContext& c) { return RunBrightness(c, *percent); });
}

void AddCharsetCommand(CLI::App& app, CliContext& ctx) {
  auto args = std::make_shared<CharsetArgs>();
  CLI::App* sub =
      app.add_subcommand("charset", "Set the international character set and the code page");
  // Neither name is checked while parsing; RunCharset looks them up and answers an unknown one
  // with the list of names.
  sub->add_option("--interchar", args->interChar, "Character set (see 'catalogue')")->required();
  sub->add_option("--codepage", args->codePage,
                  "Code page (default: the character set's own; see 'catalogue')");
  sub->add_option("--firmware", args->firmware,
                  "Numbering when the firmware version cannot be read: old (< 30) or new (>= 30)")
      ->check(CLI::IsMember({"old", "new"}));
  SetPortCommand(sub, ctx, [args](CliContext& c) { return RunCharset(c, *args); });
}

}  // namespace

// As the window does it: the record takes the brightness item through
// DisplayInfoChange, then its level goes to the display.
StepEnd SetBrightnessItem(CliContext& ctx, int item) {
  TDisplayInfo info;
  SettingsControls controls;
  // The defaults fill the record and the controls first, so DisplayInfoChange works on complete
  // data with just the brightness changed. Of the record, back_light_set alone is sent, so the
  // other defaults do not reach the display.
  LoadDefaultSettings(info, controls);
  controls.rg_brightness = item;
  DisplayInfoChange(info, controls);
  if (const OpResult sent = SetBrightness(ctx.serial, info.back_light_set); !sent) {
    return FailedStep(ctx, sent);
  }
  // An empty StepEnd carries kExitOk and no error, which is what Ok() tests for.
  return {};
}

// Both rows are used directly as table indexes, so callers must pass rows that a lookup found.
// firmwareChoice is handed on for the case that the version cannot be read.
StepEnd SendCharsetRows(CliContext& ctx, int interRow, int codePageRow, int firmwareChoice) {
  const TCodePages& page = CodePages[codePageRow];
  // Carries the code page's number in both numberings, because which one applies is settled during
  // the exchange, once the version was asked for.
  const CharacterSetChoice choice{static_cast<uint8_t>(InterChars[interRow].InterCharNo),
                                  static_cast<uint8_t>(page.CodePageNoOld),
                                  static_cast<uint8_t>(page.CodePageNoNew)};
  CharacterSetOutcome outcome;
  if (const OpResult sent = SendCharacterSet(ctx.serial, choice, firmwareChoice, outcome); !sent) {
    return FailedStep(ctx, sent);
  }
  // A negative version means the query got no answer. The warning waits until the send has
  // succeeded, since it says that the settings were sent, and it comes before the success message
  // so that this is not read alone.
  if (outcome.version < 0) WarnVersionUnread(ctx, outcome.numbering);
  // The sleep blocks the calling thread, so a caller that runs several steps waits here too.
  std::this_thread::sleep_for(std::chrono::milliseconds(kCharacterSetSuccessDelayMs));
  ctx.messages->ShowMessageBox(kCharacterSetSuccessText, MB_ICONINFORMATION_OK);
  return {};
}

// CLI11 lists subcommands in the order they were added, so the order here is the order in the
// help. The commands without arguments pass their function directly; those with arguments have an
// Add function that also sets up the options.
void RegisterDisplayCommands(CLI::App& app, CliContext& ctx) {
  SetPortCommand(app.add_subcommand("version", "Read the display's firmware version"), ctx,
                 RunVersion);
  SetPortCommand(app.add_subcommand("clear", "Clear the display"), ctx, RunClear);
  RegisterTextCommands(app, ctx);
  AddPatternCommand(app, ctx);
  AddBrightnessCommand(app, ctx);
  AddCharsetCommand(app, ctx);
  SetPortCommand(app.add_subcommand("restart", "Restart the display"), ctx, RunRestart);
}

}  // namespace lumora
