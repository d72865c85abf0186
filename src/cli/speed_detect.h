#pragma once
// Finding the speed a display listens at: the firmware version is asked at
// each of the display's speeds until it answers. A display left at the
// transfer speed (115200) by a run that stopped is found this way.
#include <cstdint>
#include <string>
#include <vector>

#include "common/op_result.h"
#include "serial/serial_context.h"

namespace CLI {
class App;
}

namespace lumora {

struct CliContext;

// The display's speeds, serial.SelectedBaud first, then the others in the
// catalogue's order.
std::vector<int32_t> SpeedsToTry(int32_t first);

enum class SpeedSearch {
  kFound,     // SelectedBaud is the speed that answered, version its answer
  kNoAnswer,  // no speed answered
  kNoPort,    // the port could not be opened; errStr is the open error text
};

// Asks on serial.SelectedPort (one port) at each speed of SpeedsToTry;
// lastRead is the last version query's outcome (with kNoPort, the failed
// open).
SpeedSearch FindDisplaySpeed(SerialContext& serial, int& version, OpResult& lastRead);

// Before a command run with --baud auto: finds the speed and makes it the
// chosen one. False after reporting why not.
bool ChooseSpeedByAsking(CliContext& ctx);

// detect
void RegisterSpeedCommands(CLI::App& app, CliContext& ctx);

}  // namespace lumora
