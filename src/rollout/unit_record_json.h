#pragma once
// The one JSON object of a unit, the same in the ledger's lines and in the
// "unit_end" event:
//
//   {"time": "2027-01-04T18:05:09.042+01:00", "port": "/dev/ttyUSB0",
//    "usb_id": "0403:6001", "usb_serial": "A50285BI", "model": "HV520-MK",
//    "firmware_before": 29, "firmware_after": 30,
//    "steps": [{"step": "model", "result": "ok", "seconds": 0.12,
//               "error": null}, ...,
//              {"step": "fonts", "result": "failed", "seconds": 3.4,
//               "error": "Time Out!"}],
//    "steps_planned": 6, "result": "failed", "seconds": 9.87,
//    "error": "Time Out!", "standing": "The display on ... answers at ..."}
//
// Every member is always there: usb_id, usb_serial and model are null when
// not known, firmware_before and firmware_after (integers) null when not
// read, error null when the unit or step succeeded; result is "ok" or
// "failed"; seconds are numbers, to the millisecond.
#include <string>

#include "rollout/unit_record.h"

namespace lumora {

// The object on one line, without a line break at its end.
std::string UnitRecordJson(const UnitRecord& unit);

}  // namespace lumora
