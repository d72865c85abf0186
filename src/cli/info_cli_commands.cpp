// ports, catalogue: what can be chosen, without touching a display.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "display/display_commands.h"
#include "serial/port_description.h"
#include "serial/serial_link.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

// The display's answer to the version query at the chosen speed, on a
// connection of its own that is closed again at once.
std::string ProbeText(const CliContext& ctx, const std::string& port) {
  SerialContext probe;
  probe.SelectedPort = port;
  probe.SelectedBaud = ctx.serial.SelectedBaud;
  probe.LanguageId = ctx.serial.LanguageId;
  int version = -1;
  const OpResult read = ReadFirmwareVersion(probe, version);
  if (read) {
    return "firmware " + std::to_string(version) + " at " + std::to_string(probe.SelectedBaud);
  }
  std::string text = "no answer at " + std::to_string(probe.SelectedBaud) + ": " + read.error;
  if (!read.openFailure.reason.empty()) text += " (" + read.openFailure.reason + ")";
  return text;
}

// Each port on a line, followed by what it is and, with --probe, what answers
// on it; the probe asks only the ports given with --port, if any, since it
// sends bytes to every port it asks.
int RunPorts(CliContext& ctx, bool probe) {
  // The listing is of every port: its events name each port themselves.
  ctx.messages->SetPort({});
  std::vector<std::string> ports;
  std::string errStr;
  if (!ListCommPorts(ports, errStr)) return ReportFailure(ctx, errStr);
  size_t width = 0;
  for (const std::string& port : ports) width = std::max(width, port.size());
  for (const std::string& port : ports) {
    const PortDescription description = DescribePort(port);
    EventMembers event = {{"name", port},
                          {"kind", description.simulator ? "simulator"
                                   : description.usb     ? "usb"
                                   : description.uart    ? "uart"
                                                         : "unknown"},
                          {"description", PortDescriptionText(description)}};
    if (description.usb) {
      event["usb_ids"] = description.usbId;
      event["usb_serial"] = description.serial;
      event["by_id"] = description.byId;
    }
    std::string line = port;
    const auto add = [&](const std::string& part) {
      if (part.empty()) return;
      line.resize(std::max(line.size(), width), ' ');
      line += (line.size() == width ? "  " : "; ") + part;
    };
    add(PortDescriptionText(description));
    const bool chosen =
        ctx.ports.empty() || std::find(ctx.ports.begin(), ctx.ports.end(), port) != ctx.ports.end();
    if (probe && chosen) {
      const std::string probed = ProbeText(ctx, port);
      event["probe"] = probed;
      add(probed);
    }
    ShowResult(ctx, "port", event, line);
  }
  if (ports.empty()) ctx.messages->Note("No serial ports found.");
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

// The same tables as one event, each row with its numbers by name.
EventMembers CatalogueMembers() {
  EventMembers baudRates = EventMembers::array();
  for (const TBaudRates& row : BaudRates) {
    baudRates.push_back({{"name", row.BaudRateName}, {"number", row.BaudRateNo}});
  }
  EventMembers commandModes = EventMembers::array();
  for (const TCommandModes& row : CommandModes) {
    commandModes.push_back({{"name", row.CommandName}, {"number", row.CommandNo}});
  }
  EventMembers characterSets = EventMembers::array();
  for (const TInterChars& row : InterChars) {
    characterSets.push_back({{"name", row.DisplayNameEn},
                             {"number", row.InterCharNo},
                             {"code_page_number", row.SetCodePageNo}});
  }
  EventMembers codePages = EventMembers::array();
  for (const TCodePages& row : CodePages) {
    codePages.push_back({{"name", CodePageDisplayNameUtf8(row)},
                         {"windows_code_page", row.CodePageName},
                         {"number_before_30", row.CodePageNoOld},
                         {"number_from_30", row.CodePageNoNew}});
  }
  return {{"baud_rates", baudRates},
          {"command_modes", commandModes},
          {"character_sets", characterSets},
          {"code_pages", codePages}};
}

int RunCatalogue(CliContext& ctx) {
  std::ostringstream text;
  PrintCatalogue(text);
  ShowResult(ctx, "catalogue", CatalogueMembers(), text.str());
  return kExitOk;
}

}  // namespace

void RegisterInfoCommands(CLI::App& app, CliContext& ctx) {
  auto probe = std::make_shared<bool>(false);
  CLI::App* ports = app.add_subcommand("ports", "List the serial ports and what each one is");
  ports->add_flag("--probe", *probe,
                  "Also ask each port (or each --port given) for the display's firmware version "
                  "at the chosen speed (sends bytes to them)");
  // One list for all ports given, not one run per port.
  ports->callback([&ctx, probe] {
    ctx.command = [probe](CliContext& c) { return RunPorts(c, *probe); };
    ctx.oneRunForAllPorts = true;
  });
  SetCommand(
      app.add_subcommand("catalogue", "List speeds, command modes, character sets and code pages"),
      ctx, RunCatalogue);
}

}  // namespace lumora
