#pragma once
// One profile applied to one display: what "apply" does on each port, and
// "apply --watch" on each display plugged in.
#include <functional>
#include <string>

#include "rollout/profile.h"
#include "rollout/unit_record.h"

namespace lumora {

struct CliContext;

// Before any unit is touched: reads the profile's firmware file and asks
// once whether it may be written to the displays whose version differs
// (--yes answers it). Without a firmware in the profile, true at once.
// False after saying why: the file cannot be used, or the answer was No
// ("Nothing was sent.").
bool ConfirmProfileFirmware(CliContext& ctx, const Profile& profile);

// Applies profile to the display on portCtx's port (one CliContext per port,
// as RunOnEachPort makes them): reads its model and firmware version, runs the
// plan's steps in order through the commands' own exchanges, stops at the
// first failed step, and says what became of the unit.
//
// With --baud auto the display's speed is found first (the step "speed").
// The model must be the profile's (when it names one), else the unit fails
// before anything is written; the firmware is written only when the version
// read differs from the profile's. The unit's line (UnitLine) ends its
// output, on stdout. A settings block of another speed leaves portCtx at
// that speed for the steps after it, as the display takes it at once.
// beforeEnd, when given, may add to the record before its line, its event
// and the caller's ledger say what became of the unit (the watch marks a
// display that was unplugged).
UnitRecord ApplyProfileToPort(CliContext& portCtx, const Profile& profile,
                              const std::function<void(UnitRecord&)>& beforeEnd = {});

// "ok, 7 steps, 12.3 s; The display ... answers at 9600 baud, firmware
// version 30." or "failed at fonts (Time Out!) after 2 of 3 steps, ...",
// led by the port when withPort.
std::string UnitLine(const UnitRecord& unit, bool withPort);

}  // namespace lumora
