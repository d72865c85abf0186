#pragma once
// apply PROFILE --watch: the rollout station. Waits for displays to be
// plugged in, applies the profile to each one as its port appears (on a
// thread of its own, several at a time), says how each unit ended and when
// the station is ready for the next display, and on Ctrl-C ends with a
// table of the units done.
#include "rollout/profile.h"

namespace lumora {

struct CliContext;
class UnitLedger;

inline constexpr const char* kReadyText = "Ready for the next display";

// The help of apply's --watch.
inline constexpr const char* kWatchHelp =
    "Wait for displays to be plugged in and apply the profile to each one, several at once, "
    "until Ctrl-C ends the watch with a table of the units; a display plugged in when the "
    "watch starts is applied too, once; built-in serial ports are not watched; with --port "
    "only those ports are";

// Runs the watch until SIGINT or SIGTERM. A port there when the watch
// starts is applied too, once; a port that stays plugged in is not applied
// again; one that goes away and comes back is a new unit. Built-in serial
// ports (Linux's ttyS) are not watched: they are there whether a display is
// plugged in or not. With ports in ctx.ports only those are watched.
// Returns 0 when every unit succeeded, 1 when one failed (or its record
// could not be kept), and 128 + the signal's number when the signal stopped
// units under way, as a stopped transfer does.
// Each unit goes into ledger (nothing is kept when it keeps no file).
int RunApplyWatch(CliContext& ctx, const Profile& profile, UnitLedger& ledger);

}  // namespace lumora
