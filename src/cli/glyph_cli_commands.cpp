// glyph list, glyph cells: the currency signs the program carries and the
// cells of a code page that a sign can take.
#include <CLI/CLI.hpp>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/terminal_messages.h"
#include "common/bytes.h"
#include "common/codepage.h"
#include "common/hex.h"
#include "fonts/extra_glyphs.h"
#include "fonts/free_cells.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

std::string CodePointText(char32_t c) {
  std::ostringstream text;
  text << "U+" << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
       << static_cast<unsigned>(c);
  return text.str();
}

std::string Utf8Of(char32_t c) {
  Text text;
  if (c > 0xFFFF) {
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    text += static_cast<char16_t>(c);
  }
  return TextToUtf8(text);
}

// The code page converts the sign to a byte of its own (not to "?").
bool PageHas(int codePage, char32_t sign) {
  const Bytes byte = TextToCodePage(Utf8ToText(Utf8Of(sign)), codePage);
  return byte.size() == 1 && byte != "?";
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
  std::ostream& out = ctx.messages->out();
  for (const ExtraGlyph& glyph : ExtraGlyphs()) {
    if (codePage != 0 && PageHas(codePage, glyph.sign)) continue;
    out << CodePointText(glyph.sign) << "  " << Utf8Of(glyph.sign) << "  " << glyph.name << '\n';
  }
  out << std::flush;
  return kExitOk;
}

// A blank cell's character is a space or a control one: named, not shown.
std::string HoldsText(const FreeCell& cell) {
  if (cell.holds == 0) return "undefined";
  if (cell.choice == CellChoice::kBlank) return "blank, " + CodePointText(cell.holds);
  return Utf8Of(cell.holds) + "  " + CodePointText(cell.holds);
}

int RunGlyphCells(CliContext& ctx, const std::string& codePageName) {
  int exitCode = kExitOk;
  const int row = CodePageRowOf(ctx, codePageName, exitCode);
  if (row < 0) return exitCode;
  const std::vector<FreeCell> cells =
      FreeCellsOf(CodePages[static_cast<size_t>(row)].CodePageName);
  std::ostream& out = ctx.messages->out();
  bool rareShown = false;
  out << "Cells of " << codePageName << " that lose nothing the code page defines:\n";
  for (const FreeCell& cell : cells) {
    if (cell.choice == CellChoice::kRarelyUsed && !rareShown) {
      out << "Second choice, characters a shop rarely shows:\n";
      rareShown = true;
    }
    out << "  " << IntToHexDigits(cell.code, 2) << "  " << HoldsText(cell) << '\n';
  }
  out << std::flush;
  return kExitOk;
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
}

}  // namespace lumora
