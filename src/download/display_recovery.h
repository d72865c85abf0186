#pragma once
// Where a display stands after a command, and the way back for a display a
// run left at the transfer speed: the restart at 115200 makes it apply its
// stored settings (its own speed among them), and a version read at the
// user's speed says whether it came back.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "serial/serial_context.h"

namespace lumora {

// How long a restarted display is given to answer at its own speed again.
inline constexpr std::chrono::milliseconds kDisplayBackWait{5000};
// The same after a firmware write: the display starts the new firmware first.
inline constexpr std::chrono::milliseconds kFirmwareBackWait{30000};

// Where a display stands after a command: whether it answered the version
// query, at which speed, and its firmware version.
struct DisplayStanding {
  bool answered = false;
  int baud = 0;      // the speed it was asked at
  int version = -1;  // its firmware version when it answered
  std::string port;  // the port it was asked on
  // The port could not be opened: nothing was sent. Its error text.
  std::string openError;
};

// Reads the firmware version at baud on ctx.SelectedPort (opening and closing
// the port). ctx.SelectedBaud is left as it was.
DisplayStanding ReadDisplayStanding(SerialContext& ctx, int baud);

// Reads the version at baud again and again until the display answers or
// bound has passed (at least one read). Stops at once when the port cannot
// be opened.
DisplayStanding WaitForDisplayStanding(SerialContext& ctx, int baud,
                                       std::chrono::milliseconds bound);

// Brings back a display a run left at 115200: sends the restart at 115200,
// waits for it (kDisplayBackWait at most), then reads the version at
// userBaud. step(text) is called with a line for each step (for the window's
// log and the command line's notes). Sends nothing when the port cannot be
// opened.
DisplayStanding BringDisplayBack(SerialContext& ctx, int userBaud,
                                 const std::function<void(const std::string&)>& step);

// After a firmware write: waits for the display to start the new firmware
// (kFirmwareBackWait at most, version reads at baud). step(text) gets the
// line before the wait and then the versions before (the version read
// before the write; none when it did not answer) and after it.
DisplayStanding AwaitNewFirmware(SerialContext& ctx, int baud, std::optional<int> before,
                                 const std::function<void(const std::string&)>& step);

// The one line that says where the display stands, for the end of every
// transfer command and the window's last log line.
std::string StandingLine(const DisplayStanding& standing);

}  // namespace lumora
