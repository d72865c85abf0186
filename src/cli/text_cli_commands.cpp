// text, preview: a test text sent to the display, and the picture of the
// glass it makes, drawn without a display (to a PNG file or on the terminal
// in block characters). `text --preview` shows that picture and asks before
// it sends.
#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/cli_parse_errors.h"
#include "cli/glass_blocks.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_size.h"
#include "display/screen_actions.h"
#include "display/text_warnings.h"
#include "fonts/glass_preview.h"
#include "settings/brightness_choice.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

// The --at error message and the option's help spell the limits out as text, so they have to
// change together with this number.
constexpr int kRowCount = 2;
// The display's level at power-on: "100%".
constexpr const char* kDefaultPreviewBrightness = "100";

// What text and preview share.
struct TextArgs {
  std::string text;  // UTF-8 as typed
  // Empty without --at, otherwise row and column in that order; ChooseText reads at[1] on the
  // strength of the option taking exactly two values.
  std::vector<int> at;
  std::string codePage = "CP437";
  bool preview = false;  // text: show the picture and ask first
  // preview only
  std::string interChar = "USA";
  // The text command has no option for this or for interChar, yet its arguments go through the
  // same checks, so both defaults must be names that ChooseText finds.
  std::string brightness = kDefaultPreviewBrightness;
  std::string pngPath;
};

// The arguments as the display's terms; a usage error is reported and its
// exit code returned in *exitCode.
struct TextChoice {
  Text text;
  // Unset without --at, and passed on unset to the preview and to the send.
  std::optional<TextPosition> position;
  int32_t codePageRow = -1;
  GlassCharacterSet set;
  int brightness = 4;  // level 1..4
};

// Checks the position, code page, character set and brightness in that order and reports only the
// first that is wrong. exitCode is written only when nothing is returned, so callers look at it
// only then. Nothing has been drawn or sent at this point.
std::optional<TextChoice> ChooseText(CliContext& ctx, const TextArgs& args, int& exitCode) {
  TextChoice choice;
  if (!args.at.empty()) {
    const int row = args.at[0];
    const int column = args.at[1];
    if (row < 1 || row > kRowCount || column < 1 || column > kDisplayColumns) {
      exitCode = ReportUsageError(ctx, "--at: the row must be 1 or 2 and the column 1 to 20");
      return std::nullopt;
    }
    choice.position = TextPosition{row, column};
  }
  choice.codePageRow = FindCodePageByName(args.codePage);
  if (choice.codePageRow < 0) {
    exitCode = ReportUnknownName(ctx, "code page", args.codePage, CodePageNameList());
    return std::nullopt;
  }
  const int32_t interRow = FindInterCharByName(args.interChar);
  if (interRow < 0) {
    exitCode = ReportUnknownName(ctx, "character set", args.interChar, InterCharNameList());
    return std::nullopt;
  }
  const int brightnessItem = BrightnessItemOf(args.brightness);
  if (brightnessItem < 0) {
    exitCode = ReportUsageError(ctx, "the brightness must be " + JoinChoices(BrightnessPercents()));
    return std::nullopt;
  }
  // Both row numbers were checked above; a lookup that failed gives a negative row and must not be
  // used as an index.
  const TCodePages& page = CodePages[choice.codePageRow];
  choice.text = Utf8ToText(args.text);
  // The three values go in by position, so their order has to follow GlassCharacterSet.
  choice.set = {CodePageDisplayNameUtf8(page), page.CodePageName, InterChars[interRow].InterCharNo};
  // The item counts from 0 and the level from 1: item 0 is level 1, item 3 is level 4.
  choice.brightness = brightnessItem + 1;
  return choice;
}

void NoteWarnings(CliContext& ctx, const TextChoice& choice, const std::string& codePageName) {
  for (const std::string& warning :
       TextChangeWarnings(choice.text, choice.set.codePage, codePageName)) {
    // The "warning: " start is what makes Note file the line as a warning in the log and the
    // events, and not as information.
    ctx.messages->Note("warning: " + warning);
  }
}

// Draws the preview into pngPath, or on stdout in block characters when there
// is none.
int ShowPreview(CliContext& ctx, const TextChoice& choice, const std::string& pngPath) {
  std::optional<GlassPosition> at;
  // The preview has its own position type; without --at it stays unset.
  if (choice.position) at = GlassPosition{choice.position->row, choice.position->column};
  GlassPreview preview;
  std::string err;
  if (!PreviewTestText(choice.text, at, choice.set, choice.brightness, preview, err)) {
    return ReportFailure(ctx, "Cannot draw the preview: " + err);
  }
  // With a file the picture goes only there: no block characters are printed and no "preview"
  // result is shown.
  if (!pngPath.empty()) {
    if (!WritePngFile(pngPath, preview.image, err)) return ReportFailure(ctx, err);
    return kExitOk;
  }
  // Output to a pipe or a file has no terminal width to follow, so a fixed 120 columns is used.
  const int columns = StdoutIsTerminal() ? TerminalColumns() : 120;
  const std::vector<std::string> lines = GlassBlockLines(preview.screen, GlassCellColumns(columns));
  std::string text;
  // The text for people ends every line with a break, while the event gets the same lines as an
  // array.
  for (const std::string& line : lines) text += line + '\n';
  ShowResult(ctx, "preview", {{"lines", lines}}, text);
  return kExitOk;
}

int RunPreview(CliContext& ctx, const TextArgs& args) {
  int exitCode = kExitOk;
  const auto choice = ChooseText(ctx, args, exitCode);
  if (!choice) return exitCode;
  exitCode = ShowPreview(ctx, *choice, args.pngPath);
  // The warnings follow only a picture that was drawn; after a failure the error stands alone.
  if (exitCode == kExitOk) NoteWarnings(ctx, *choice, args.codePage);
  return exitCode;
}

int RunText(CliContext& ctx, const TextArgs& args) {
  int exitCode = kExitOk;
  const auto choice = ChooseText(ctx, args, exitCode);
  if (!choice) return exitCode;
  if (args.preview) {
    // The empty path selects the block characters, as text has no option for a PNG file.
    exitCode = ShowPreview(ctx, *choice, {});
    if (exitCode != kExitOk) return exitCode;
    // Shown before the question, so that the person knows which characters would change when
    // deciding.
    NoteWarnings(ctx, *choice, args.codePage);
    // No at the prompt, or no terminal to answer on, ends with the failure code, so a script can
    // tell that nothing was sent; --yes goes on to the send.
    if (ctx.messages->ShowMessageBox("Send?", MB_ICONQUESTION_YESNO) != ID_YES) {
      ctx.messages->Note("Nothing was sent.");
      return kExitFailure;
    }
  }
  if (const OpResult sent =
          SendTestText(ctx.serial, choice->text, choice->set.codePage, choice->position);
      !sent) {
    return ReportFailure(ctx, sent);
  }
  // With --preview these were shown before the question already. Without it they come only after a
  // send that worked.
  if (!args.preview) NoteWarnings(ctx, *choice, args.codePage);
  return kExitOk;
}

// The options text and preview share.
void AddTextOptions(CLI::App* sub, TextArgs& args) {
  // Exactly two values are taken, so the text may follow the option: in "--at 1 5 Hello", 1 and 5
  // are the position and Hello is TEXT.
  sub->add_option("--at", args.at, "Row (1-2) and column (1-20) of the first character")
      ->expected(2)
      ->allow_extra_args(false);
  sub->add_option("--codepage", args.codePage, "Code page of the display (default CP437)");
  sub->add_option("TEXT", args.text, "The text")->required();
}

void AddTextCommand(CLI::App& app, CliContext& ctx) {
  // The options keep references to these fields and fill them when the command line is parsed,
  // after this function has returned. The pointer captured by the command's function keeps them
  // alive until then.
  auto args = std::make_shared<TextArgs>();
  CLI::App* sub = app.add_subcommand("text", "Show a text (UTF-8) on the display");
  AddTextOptions(sub, *args);
  sub->add_flag("--preview", args->preview,
                "Show the picture of the display first and ask before sending (--yes sends)");
  SetPortCommand(sub, ctx, [args](CliContext& c) { return RunText(c, *args); });
}

void AddPreviewCommand(CLI::App& app, CliContext& ctx) {
  auto args = std::make_shared<TextArgs>();
  CLI::App* sub =
      app.add_subcommand("preview", "Draw a text as the display would show it, without a display");
  AddTextOptions(sub, *args);
  sub->add_option("--interchar", args->interChar,
                  "International character set of the display (default USA)");
  // The check refuses a value outside the listed choices during parsing; ChooseText still has to
  // turn the accepted one into a level.
  sub->add_option("--brightness", args->brightness,
                  "Brightness " + JoinChoices(BrightnessPercents()) + " (default 100)")
      ->check(CLI::IsMember(BrightnessChoices()));
  sub->add_option("--png", args->pngPath, "Write the picture to this PNG file")->type_name("FILE");
  // RunPreview does not touch ctx.serial, so this command is set with SetCommand and not, like
  // text, with SetPortCommand.
  SetCommand(sub, ctx, [args](CliContext& c) { return RunPreview(c, *args); });
}

}  // namespace

void RegisterTextCommands(CLI::App& app, CliContext& ctx) {
  AddTextCommand(app, ctx);
  AddPreviewCommand(app, ctx);
}

}  // namespace lumora
