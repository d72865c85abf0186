// glyph list, glyph cells: the currency signs the program carries and the
// cells of a code page that a sign can take; glyph put, glyph remove: a sign
// written into the code page's font sets on the display and recorded in the
// tool settings, so that every later "Font Download" writes it too.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/command_steps.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "common/bytes.h"
#include "common/codepage.h"
#include "common/hex.h"
#include "download/flash_catalogue.h"
#include "download/font_signs.h"
#include "download/font_store.h"
#include "fonts/extra_glyphs.h"
#include "fonts/font_sets.h"
#include "fonts/free_cells.h"
#include "fonts/own_glyph.h"
#include "fonts/png_image.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

std::string CodePointText(char32_t c) {
  std::ostringstream text;
  text << "U+" << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
       << static_cast<unsigned>(c);
  return text.str();
}

// The catalogue row of a code page named on the command line, or -1 after the
// usage error has been reported.
int CodePageRowOf(CliContext& ctx, const std::string& name, int& exitCode) {
  const int32_t row = FindCodePageByName(name);
  if (row < 0) exitCode = ReportUnknownName(ctx, "code page", name, CodePageNameList());
  return row;
}

// Every built-in sign; with a code page, only the signs it lacks.
int RunGlyphList(CliContext& ctx, const std::string& codePageName) {
  int codePage = 0;
  if (!codePageName.empty()) {
    int exitCode = kExitOk;
    const int row = CodePageRowOf(ctx, codePageName, exitCode);
    if (row < 0) return exitCode;
    codePage = CodePages[static_cast<size_t>(row)].CodePageName;
  }
  for (const ExtraGlyph& glyph : ExtraGlyphs()) {
    if (codePage != 0 && !PageByteOf(codePage, KeyOfSign(glyph.sign)).empty()) continue;
    ShowResult(ctx, "glyph",
               {{"code_point", CodePointText(glyph.sign)},
                {"sign", KeyOfSign(glyph.sign)},
                {"name", glyph.name}},
               CodePointText(glyph.sign) + "  " + KeyOfSign(glyph.sign) + "  " + glyph.name);
  }
  return kExitOk;
}

// A blank cell's character is a space or a control one: named, not shown.
std::string HoldsText(const FreeCell& cell) {
  if (cell.holds == 0) return "undefined";
  if (cell.choice == CellChoice::kBlank) return "blank, " + CodePointText(cell.holds);
  return KeyOfSign(cell.holds) + "  " + CodePointText(cell.holds);
}

int RunGlyphCells(CliContext& ctx, const std::string& codePageName) {
  int exitCode = kExitOk;
  const int row = CodePageRowOf(ctx, codePageName, exitCode);
  if (row < 0) return exitCode;
  const std::vector<FreeCell> cells = FreeCellsOf(CodePages[static_cast<size_t>(row)].CodePageName);
  std::ostream& out = ctx.messages->out();
  bool rareShown = false;
  out << "Cells of " << codePageName << " that lose nothing the code page defines:\n";
  for (const FreeCell& cell : cells) {
    if (cell.choice == CellChoice::kRarelyUsed && !rareShown) {
      out << "Second choice, characters a shop rarely shows:\n";
      rareShown = true;
    }
    EventMembers event = {{"code", IntToHexDigits(cell.code, 2)},
                          {"choice", cell.choice == CellChoice::kBlank ? "blank" : "rarely_used"},
                          {"holds", nullptr}};
    if (cell.holds != 0) event["holds"] = CodePointText(cell.holds);
    ShowResult(ctx, "glyph_cell", event,
               "  " + IntToHexDigits(cell.code, 2) + "  " + HoldsText(cell));
  }
  out << std::flush;
  return kExitOk;
}

struct PutArgs {
  std::string sign;
  std::string cell;  // two hex digits
  std::string codePage;
  std::string from;  // a picture of the user's own glyph, 40 x 80
  std::string mini;  // its mini glyph, 24 x 48; empty: reduced from the large one
  bool fast = false;
};

// The user's own glyph of args.from (and args.mini), or the usage error.
bool ReadOwnGlyph(CliContext& ctx, const PutArgs& args, GlyphImage& image, int& exitCode) {
  RgbImage large, mini;
  std::string err;
  GlyphDots dots;
  const bool read = ReadPngFile(args.from, large, err) &&
                    (args.mini.empty() || ReadPngFile(args.mini, mini, err)) &&
                    GlyphFromPictures(large, args.mini.empty() ? nullptr : &mini, dots, err);
  if (!read) {
    exitCode = ReportUsageError(ctx, err);
    return false;
  }
  image = {dots.large, dots.mini};
  return true;
}

// The images of the signs that some code page still shows.
GlyphImages ImagesInUse(const GlyphCells& glyphs, GlyphImages images) {
  std::erase_if(images, [&](const auto& image) {
    return std::none_of(glyphs.begin(), glyphs.end(),
                        [&](const auto& page) { return page.second.count(image.first) > 0; });
  });
  return images;
}

// Writes the code page's sets with glyphs in force and, once they are on the
// display, records glyphs (and the user's own images) in the tool settings.
int WriteAndRecord(CliContext& ctx, int codePage, const GlyphCells& glyphs,
                   const GlyphImages& images, bool fast, const std::string& done) {
  const std::string path = ctx.configPath.empty() ? DefaultToolSettingsPath() : ctx.configPath;
  // A settings file that cannot take the record is found before the sets
  // are written: the display would hold a sign that nothing records.
  std::error_code ec;
  ToolSettings onDisk = DefaultToolSettings();
  if (std::string err; std::filesystem::exists(path, ec) && !LoadToolSettings(path, onDisk, err)) {
    return ReportFailure(ctx, err + "; correct it first: nothing was sent");
  }
  ctx.tool.glyphs = glyphs;
  ctx.tool.glyph_images = ImagesInUse(glyphs, images);
  // The run's sets take the user's own glyphs from those in force.
  PutSignsInForce(ctx.tool);
  const StepEnd written = WriteFontSets(ctx, FontRowsOfCodePage(codePage), {fast, 0}, false);
  if (!written.Ok()) {
    ctx.messages->Note("The tool settings were left as they were.");
    return written.code;
  }
  if (std::string err; !SaveToolSettingsGlyphs(path, glyphs, ctx.tool.glyph_images, err)) {
    return ReportFailure(ctx,
                         "The sets are on the display, yet the tool settings could not "
                         "record them, so a later Font Download would write the sets "
                         "without them: " +
                             err);
  }
  ctx.messages->Note(done);
  return kExitOk;
}

// The catalogue row of a code page named on the command line, or nullptr
// after the usage error has been reported.
const TCodePages* CodePageNamed(CliContext& ctx, const std::string& name, int& exitCode) {
  const int row = CodePageRowOf(ctx, name, exitCode);
  return row < 0 ? nullptr : &CodePages[static_cast<size_t>(row)];
}

std::string NameOf(const TCodePages& page) { return TextToUtf8(Text(page.DisplayName)); }

int RunGlyphPut(CliContext& ctx, const PutArgs& args) {
  int exitCode = kExitOk;
  const TCodePages* found = CodePageNamed(ctx, args.codePage, exitCode);
  if (found == nullptr) return exitCode;
  const TCodePages& page = *found;
  const std::string pageName = NameOf(page);
  GlyphImages images = ctx.tool.glyph_images;
  uint8_t cell = 0;
  const std::string problem = SignPutProblem(static_cast<int>(found - CodePages.data()), args.sign,
                                             args.cell, !args.from.empty(), cell);
  if (!problem.empty()) return ReportUsageError(ctx, problem);
  if (!args.from.empty() && !ReadOwnGlyph(ctx, args, images[args.sign], exitCode)) {
    return exitCode;
  }
  GlyphCells glyphs = ctx.tool.glyphs;
  std::map<std::string, uint8_t>& signs = glyphs[pageName];
  // A cell shows one sign, and a sign needs one cell.
  std::erase_if(signs, [&](const auto& entry) { return entry.second == cell; });
  signs[args.sign] = cell;
  return WriteAndRecord(ctx, page.CodePageName, glyphs, images, args.fast,
                        "\"" + args.sign + "\" is in cell " + IntToHexDigits(cell, 2) + " of " +
                            pageName + " on the display and in the tool settings");
}

int RunGlyphRemove(CliContext& ctx, const PutArgs& args) {
  int exitCode = kExitOk;
  const TCodePages* found = CodePageNamed(ctx, args.codePage, exitCode);
  if (found == nullptr) return exitCode;
  const TCodePages& page = *found;
  const std::string pageName = NameOf(page);
  GlyphCells glyphs = ctx.tool.glyphs;
  const auto signs = glyphs.find(pageName);
  if (signs == glyphs.end() || signs->second.erase(args.sign) == 0) {
    return ReportUsageError(ctx, "No sign \"" + args.sign + "\" is put into " + pageName);
  }
  if (signs->second.empty()) glyphs.erase(signs);
  return WriteAndRecord(ctx, page.CodePageName, glyphs, ctx.tool.glyph_images, args.fast,
                        "\"" + args.sign + "\" is out of " + pageName +
                            ": the display has the sets as they are built in again" +
                            (glyphs.count(pageName) ? ", with the page's other signs" : ""));
}

void AddPutCommands(CLI::App& glyph, CliContext& ctx) {
  auto put = std::make_shared<PutArgs>();
  CLI::App* sub = glyph.add_subcommand(
      "put", "Write the code page's font sets with SIGN in CELL and record it (see 'glyph cells')");
  sub->add_option("SIGN", put->sign, "The sign, as in 'glyph list'")->required();
  sub->add_option("CELL", put->cell, "The cell, two hex digits")->required();
  sub->add_option("--codepage", put->codePage, "The code page (see 'catalogue')")
      ->type_name("NAME")
      ->required();
  sub->add_option("--from", put->from,
                  "A glyph of your own instead of the built-in one: a black-and-white PNG of "
                  "40 x 80 pixels, black the dots that light")
      ->type_name("PNG");
  sub->add_option("--mini", put->mini,
                  "Its glyph for the mini sets, 24 x 48 pixels (default: reduced from --from)")
      ->type_name("PNG")
      ->needs("--from");
  sub->add_flag("--fast", put->fast, "Answer each block request at once");
  SetPortCommand(sub, ctx, [put](CliContext& c) { return RunGlyphPut(c, *put); });

  auto remove = std::make_shared<PutArgs>();
  sub = glyph.add_subcommand("remove",
                             "Write the code page's font sets without SIGN and drop its record");
  sub->add_option("SIGN", remove->sign, "The sign put in with 'glyph put'")->required();
  sub->add_option("--codepage", remove->codePage, "The code page")->type_name("NAME")->required();
  sub->add_flag("--fast", remove->fast, "Answer each block request at once");
  SetPortCommand(sub, ctx, [remove](CliContext& c) { return RunGlyphRemove(c, *remove); });
}

}  // namespace

void RegisterGlyphCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* glyph = app.add_subcommand("glyph", "Currency signs for the cells of a code page");
  glyph->require_subcommand(1);

  auto listPage = std::make_shared<std::string>();
  CLI::App* list = glyph->add_subcommand("list", "List the signs this program can put into a font");
  list->add_option("--codepage", *listPage, "Only the signs this code page lacks")
      ->type_name("NAME");
  SetCommand(list, ctx, [listPage](CliContext& c) { return RunGlyphList(c, *listPage); });

  auto cellsPage = std::make_shared<std::string>();
  CLI::App* cells = glyph->add_subcommand("cells", "List the cells of a code page a sign can take");
  cells->add_option("--codepage", *cellsPage, "The code page (see 'catalogue')")
      ->type_name("NAME")
      ->required();
  SetCommand(cells, ctx, [cellsPage](CliContext& c) { return RunGlyphCells(c, *cellsPage); });
  AddPutCommands(*glyph, ctx);
}

}  // namespace lumora
