/*
 * Finds the speed a display listens at by sending it a firmware version query at one speed after
 * another and stopping at the first answer. FindDisplaySpeed does the search and leaves its result
 * in SerialContext::SelectedBaud, which its callers read afterwards: the detect command prints it,
 * and ChooseSpeedByAsking keeps it for the command that follows. A search without an answer puts
 * the starting speed back, and ReportNotFound tells the user why.
 */
#include "cli/speed_detect.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_parse_errors.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "display/display_commands.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

int32_t SpeedOf(const TBaudRates& row) {
  int32_t speed = 0;
  // On a name that does not start with a number from_chars leaves speed untouched, so such a row
  // gives 0.
  std::from_chars(row.BaudRateName.data(), row.BaudRateName.data() + row.BaudRateName.size(),
                  speed);
  return speed;
}

std::string SpeedList() {
  std::vector<std::string> names;
  for (const TBaudRates& row : BaudRates) names.emplace_back(row.BaudRateName);
  return JoinChoices(names);
}

// Reports a search that found nothing; returns kExitFailure.
int ReportNotFound(CliContext& ctx, SpeedSearch result, const OpResult& lastRead) {
  // With kNoPort lastRead holds the open error, which says more than advice about speeds and
  // cables would.
  if (result == SpeedSearch::kNoPort) return ReportFailure(ctx, lastRead);
  return ReportFailure(ctx, "The display on " + ctx.serial.SelectedPort +
                                " answered at none of the speeds " + SpeedList() +
                                ": check that it is on, its cable, and that this is its port "
                                "('lumora-cli ports' says what each port is)");
}

int RunDetect(CliContext& ctx) {
  // Taken before the search, because a search that finds the display overwrites SelectedBaud.
  const int32_t chosen = ctx.serial.SelectedBaud;
  int version = -1;
  OpResult lastRead;
  const SpeedSearch result = FindDisplaySpeed(ctx.serial, version, lastRead);
  if (result != SpeedSearch::kFound) return ReportNotFound(ctx, result, lastRead);
  ShowResult(ctx, "speed", {{"baud", ctx.serial.SelectedBaud}, {"version", version}},
             std::to_string(ctx.serial.SelectedBaud));
  // With 9600 chosen and an answer at 115200, the note proposes "--baud 115200 restart". With
  // autoBaud no fixed speed was asked for, so a difference needs no note.
  if (ctx.serial.SelectedBaud != chosen && !ctx.autoBaud) {
    const std::string speed = std::to_string(ctx.serial.SelectedBaud);
    ctx.messages->Note("the display answers at " + speed + " baud (firmware version " +
                       std::to_string(version) + "), not at " + std::to_string(chosen) +
                       "; if a stopped transfer left it there, '" +
                       PastableCommand(ctx, "--baud " + speed + " restart", false) +
                       "' brings it back to its own speed");
  }
  return kExitOk;
}

}  // namespace

std::vector<int32_t> SpeedsToTry(int32_t first) {
  std::vector<int32_t> speeds = {first};
  for (const TBaudRates& row : BaudRates) {
    // first is already at the front, so it is not asked twice: 19200 with rows 9600, 19200, 38400
    // gives 19200, 9600, 38400.
    if (SpeedOf(row) != first) speeds.push_back(SpeedOf(row));
  }
  return speeds;
}

SpeedSearch FindDisplaySpeed(SerialContext& serial, int& version, OpResult& lastRead) {
  const int32_t first = serial.SelectedBaud;
  for (const int32_t speed : SpeedsToTry(first)) {
    // The query takes its speed from serial, so the speed is set before each attempt; version is
    // cleared so that nothing from a failed attempt stays in it.
    serial.SelectedBaud = speed;
    version = -1;
    lastRead = ReadFirmwareVersion(serial, version);
    if (lastRead) return SpeedSearch::kFound;
    // An open failure is the same at every speed.
    if (lastRead.openFailure.failed) {
      serial.SelectedBaud = first;
      return SpeedSearch::kNoPort;
    }
  }
  serial.SelectedBaud = first;
  return SpeedSearch::kNoAnswer;
}

bool ChooseSpeedByAsking(CliContext& ctx) {
  int version = -1;
  OpResult lastRead;
  const SpeedSearch result = FindDisplaySpeed(ctx.serial, version, lastRead);
  if (result == SpeedSearch::kFound) {
    ctx.messages->Note("--baud auto: the display on " + ctx.serial.SelectedPort + " answers at " +
                       std::to_string(ctx.serial.SelectedBaud) + " baud");
    return true;
  }
  ReportNotFound(ctx, result, lastRead);
  return false;
}

void RegisterSpeedCommands(CLI::App& app, CliContext& ctx) {
  SetPortCommand(app.add_subcommand("detect",
                                    "Find the speed the display answers at (asks its firmware "
                                    "version at each speed) and print it"),
                 ctx, RunDetect);
}

}  // namespace lumora
