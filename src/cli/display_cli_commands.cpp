// version, clear, text, pattern, brightness, charset, restart: the display
// test and character-set commands, each a small function over the shared
// screen logic.
#include <CLI/CLI.hpp>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/cli_parse_errors.h"
#include "cli/terminal_messages.h"
#include "cli/text_warnings.h"
#include "common/hex.h"
#include "display/display_commands.h"
#include "display/screen_actions.h"
#include "settings/catalogue.h"
#include "settings/settings_json.h"

namespace lumora {
namespace {

constexpr int kRowCount = 2;

// Reports a failed display operation, or succeeds quietly as the window does.
int Outcome(CliContext& ctx, bool ok, const std::string& errStr) {
  return ok ? kExitOk : ReportFailure(ctx, errStr);
}

int UnknownName(CliContext& ctx, const std::string& what, const std::string& name,
                const std::string& choices) {
  return ReportUsageError(ctx, "Unknown " + what + " \"" + name + "\"; choose one of: " + choices);
}

// ---- version -------------------------------------------------------------

int RunVersion(CliContext& ctx) {
  int version = -1;
  std::string errStr;
  if (!ReadFirmwareVersion(ctx.serial, version, errStr)) return ReportFailure(ctx, errStr);
  ctx.messages->out() << version << '\n';
  return kExitOk;
}

// ---- clear, restart ------------------------------------------------------

int RunClear(CliContext& ctx) {
  std::string errStr;
  const bool ok = ClearDisplay(ctx.serial, errStr);
  return Outcome(ctx, ok, errStr);
}

int RunRestart(CliContext& ctx) {
  std::string errStr;
  const bool ok = RestartDisplay(ctx.serial, errStr);
  return Outcome(ctx, ok, errStr);
}

// ---- text ----------------------------------------------------------------

struct TextArgs {
  std::string text;  // UTF-8 as typed
  std::vector<int> at;
  std::string codePage = "CP437";
};

int RunText(CliContext& ctx, const TextArgs& args) {
  std::optional<TextPosition> position;
  if (!args.at.empty()) {
    const int row = args.at[0];
    const int column = args.at[1];
    if (row < 1 || row > kRowCount || column < 1 || column > kDisplayColumns) {
      return ReportUsageError(ctx, "--at: the row must be 1 or 2 and the column 1 to 20");
    }
    position = TextPosition{row, column};
  }
  const int32_t codePageRow = FindCodePageByName(args.codePage);
  if (codePageRow < 0) return UnknownName(ctx, "code page", args.codePage, CodePageNameList());
  const Text text = Utf8ToText(args.text);
  const int codePage = CodePages[codePageRow].CodePageName;
  std::string errStr;
  if (!SendTestText(ctx.serial, text, codePage, position, errStr)) {
    return ReportFailure(ctx, errStr);
  }
  for (const std::string& warning : TextChangeWarnings(text, codePage, args.codePage)) {
    ctx.messages->Note("warning: " + warning);
  }
  return kExitOk;
}

// ---- pattern -------------------------------------------------------------

// The first codes of the test patterns as typed: "20", "40", ..., "E0".
std::vector<std::string> PatternFirstCodes() {
  std::vector<std::string> codes;
  for (const TestPattern& pattern : TestPatterns()) {
    codes.push_back(IntToHexDigits(pattern.firstCode, 2));
  }
  return codes;
}

int RunPattern(CliContext& ctx, const std::string& firstCode) {
  const TestPattern* pattern = FindTestPatternByCode(static_cast<int>(HexToInt(firstCode)));
  if (pattern == nullptr) return ReportUsageError(ctx, "no test pattern starts at " + firstCode);
  std::string errStr;
  const bool ok = SendTestPattern(ctx.serial, pattern->tag, errStr);
  return Outcome(ctx, ok, errStr);
}

// ---- brightness ----------------------------------------------------------

// The brightness items without their "%": "20", "40", "60", "100".
std::vector<std::string> BrightnessPercents() {
  std::vector<std::string> percents;
  for (std::string_view item : BrightnessItems) {
    percents.emplace_back(item.substr(0, item.size() - 1));
  }
  return percents;
}

// What the brightness argument may be: a percentage with or without its "%".
std::vector<std::string> BrightnessChoices() {
  std::vector<std::string> choices = BrightnessPercents();
  for (std::string_view item : BrightnessItems) choices.emplace_back(item);
  return choices;
}

// "60" or "60%" -> the item of the brightness group, or -1.
int BrightnessItemOf(std::string percent) {
  if (!percent.empty() && percent.back() != '%') percent += '%';
  for (size_t item = 0; item < BrightnessItems.size(); ++item) {
    if (BrightnessItems[item] == percent) return static_cast<int>(item);
  }
  return -1;
}

// As the window does it: the record takes the brightness item through
// DisplayInfoChange, then its level goes to the display.
int RunBrightness(CliContext& ctx, const std::string& percent) {
  const int item = BrightnessItemOf(percent);
  if (item < 0) {
    return ReportUsageError(ctx, "the brightness must be " + JoinChoices(BrightnessPercents()));
  }
  TDisplayInfo info;
  SettingsControls controls;
  LoadDefaultSettings(info, controls);
  controls.rg_brightness = item;
  DisplayInfoChange(info, controls);
  std::string errStr;
  const bool ok = SetBrightness(ctx.serial, info.back_light_set, errStr);
  return Outcome(ctx, ok, errStr);
}

// ---- charset -------------------------------------------------------------

struct CharsetArgs {
  std::string interChar;
  std::string codePage;  // empty: the character set's own code page
  std::string firmware = "new";
};

int RunCharset(CliContext& ctx, const CharsetArgs& args) {
  const int32_t interRow = FindInterCharByName(args.interChar);
  if (interRow < 0) return UnknownName(ctx, "character set", args.interChar, InterCharNameList());
  // Choosing the set selects its own code page, as the character-set group does.
  SettingsControls controls;
  controls.SelectInterChar(interRow);
  int32_t codePageRow = controls.rg_Down_CodePage;
  if (!args.codePage.empty()) {
    codePageRow = FindCodePageByName(args.codePage);
    if (codePageRow < 0) return UnknownName(ctx, "code page", args.codePage, CodePageNameList());
  }
  if (codePageRow < 0) {
    return ReportUsageError(ctx, "The character set \"" + args.interChar +
                                     "\" has no code page of its own; choose one with --codepage");
  }
  const TCodePages& page = CodePages[codePageRow];
  const CharacterSetChoice choice{static_cast<uint8_t>(InterChars[interRow].InterCharNo),
                                  static_cast<uint8_t>(page.CodePageNoOld),
                                  static_cast<uint8_t>(page.CodePageNoNew)};
  const int firmwareChoice = args.firmware == "old" ? kFirmwareBelow30 : kFirmwareFrom30;
  CharacterSetOutcome outcome;
  std::string errStr;
  if (!SendCharacterSet(ctx.serial, choice, firmwareChoice, outcome, errStr)) {
    return ReportFailure(ctx, errStr);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kCharacterSetSuccessDelayMs));
  ctx.messages->ShowMessageBox(kCharacterSetSuccessText, MB_ICONINFORMATION_OK);
  return kExitOk;
}

// ---- registration --------------------------------------------------------

void AddTextCommand(CLI::App& app, CliContext& ctx) {
  auto args = std::make_shared<TextArgs>();
  CLI::App* sub = app.add_subcommand("text", "Show a text (UTF-8) on the display");
  sub->add_option("--at", args->at, "Row (1-2) and column (1-20) of the first character")
      ->expected(2);
  sub->add_option("--codepage", args->codePage, "Code page of the display (default CP437)");
  sub->add_option("TEXT", args->text, "The text")->required();
  SetPortCommand(sub, ctx, [args](CliContext& c) { return RunText(c, *args); });
}

void AddPatternCommand(CLI::App& app, CliContext& ctx) {
  auto code = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand("pattern", "Show the character codes of a test pattern");
  sub->add_option("FIRST", *code, "First code shown: " + JoinChoices(PatternFirstCodes()))
      ->required()
      ->check(CLI::IsMember(PatternFirstCodes(), CLI::ignore_case));
  SetPortCommand(sub, ctx, [code](CliContext& c) { return RunPattern(c, *code); });
}

void AddBrightnessCommand(CLI::App& app, CliContext& ctx) {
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
  sub->add_option("--interchar", args->interChar, "Character set (see 'catalogue')")->required();
  sub->add_option("--codepage", args->codePage,
                  "Code page (default: the character set's own; see 'catalogue')");
  sub->add_option("--firmware", args->firmware,
                  "Numbering when the firmware version cannot be read: old (< 30) or new (>= 30)")
      ->check(CLI::IsMember({"old", "new"}));
  SetPortCommand(sub, ctx, [args](CliContext& c) { return RunCharset(c, *args); });
}

}  // namespace

void RegisterDisplayCommands(CLI::App& app, CliContext& ctx) {
  SetPortCommand(app.add_subcommand("version", "Read the display's firmware version"), ctx,
                 RunVersion);
  SetPortCommand(app.add_subcommand("clear", "Clear the display"), ctx, RunClear);
  AddTextCommand(app, ctx);
  AddPatternCommand(app, ctx);
  AddBrightnessCommand(app, ctx);
  AddCharsetCommand(app, ctx);
  SetPortCommand(app.add_subcommand("restart", "Restart the display"), ctx, RunRestart);
}

}  // namespace lumora
