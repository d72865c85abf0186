// ports, catalogue: what can be chosen, without touching a display.
#include <CLI/CLI.hpp>
#include <iomanip>
#include <ostream>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/terminal_messages.h"
#include "serial/serial_link.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

int RunPorts(CliContext& ctx) {
  std::vector<std::string> ports;
  std::string errStr;
  if (!ListCommPorts(ports, errStr)) return ReportFailure(ctx, errStr);
  for (const std::string& port : ports) ctx.messages->out() << port << '\n';
  if (ports.empty()) ctx.messages->err() << "No serial ports found.\n";
  return kExitOk;
}

// Each table under a heading, one row a line, name first, then its numbers.
void PrintCatalogue(std::ostream& out) {
  out << "Baud rates (name, number):\n";
  for (const TBaudRates& row : BaudRates) {
    out << "  " << std::left << std::setw(16) << row.BaudRateName << row.BaudRateNo << '\n';
  }
  out << "\nCommand modes (name, number):\n";
  for (const TCommandModes& row : CommandModes) {
    out << "  " << std::left << std::setw(16) << row.CommandName << row.CommandNo << '\n';
  }
  out << "\nCharacter sets (name, number, own code page number):\n";
  for (const TInterChars& row : InterChars) {
    out << "  " << std::left << std::setw(16) << row.DisplayNameEn << std::setw(6)
        << row.InterCharNo << row.SetCodePageNo << '\n';
  }
  out << "\nCode pages (name, Windows code page, number below firmware 30, from 30):\n";
  for (const TCodePages& row : CodePages) {
    out << "  " << std::left << std::setw(16) << CodePageDisplayNameUtf8(row) << std::setw(8)
        << row.CodePageName << std::setw(6) << row.CodePageNoOld << row.CodePageNoNew << '\n';
  }
}

int RunCatalogue(CliContext& ctx) {
  PrintCatalogue(ctx.messages->out());
  return kExitOk;
}

}  // namespace

void RegisterInfoCommands(CLI::App& app, CliContext& ctx) {
  SetCommand(app.add_subcommand("ports", "List the serial ports"), ctx, RunPorts);
  SetCommand(
      app.add_subcommand("catalogue", "List speeds, command modes, character sets and code pages"),
      ctx, RunCatalogue);
}

}  // namespace lumora
