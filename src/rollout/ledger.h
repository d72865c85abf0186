#pragma once
// The ledger of units: one line per display a profile was applied to,
// appended when the unit ends, as JSON (UnitRecordJson) and/or as CSV.
// Each line is written whole with one write and flushed to the disk before
// the next unit, so a crash or a pulled cable leaves whole lines only; units
// ending on several ports at once take their turn.
#include <mutex>
#include <string>

#include "common/append_file.h"
#include "common/op_result.h"
#include "rollout/unit_record.h"

namespace lumora {

// The first line of a CSV ledger that is new or empty.
inline constexpr const char* kLedgerCsvHeader =
    "time,port,usb_id,usb_serial,model,firmware_before,firmware_after,result,seconds,error,"
    "steps,standing";

// One unit as a CSV line (RFC 4180: a field with a comma, a quote or a line
// break is quoted, its quotes doubled; the line ends with CR LF). The steps
// are one field: "model ok 0.120 s; fonts failed 3.400 s (Time Out!)".
std::string UnitRecordCsvLine(const UnitRecord& unit);

class UnitLedger {
 public:
  // Opens the JSON ledger at jsonPath and the CSV one at csvPath (either
  // may be ""), creating them when missing, before any unit is touched: a
  // path that cannot be appended to fails here. A new or empty CSV file
  // gets its header line at once.
  OpResult Open(const std::string& jsonPath, const std::string& csvPath);
  // A ledger file is open.
  bool Keeps() const { return json_.IsOpen() || csv_.IsOpen(); }
  // Appends unit to each open file; safe from several threads.
  OpResult Append(const UnitRecord& unit);

 private:
  std::mutex mutex_;
  AppendFile json_;
  AppendFile csv_;
};

}  // namespace lumora
