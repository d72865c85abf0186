#pragma once
// The log's context menu, and the file its "Save Log…" writes: each line as
// the log shows it, after the local time it was added, in UTF-8, for a
// technician to keep or to send to support.
#include <chrono>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "form/form_state.h"

namespace lumora {

// The items the form adds to the log's context menu, after the toolkit's own
// (Copy, Select All).
enum class LogMenuCommand { kSaveLog };
struct LogMenuItem {
  LogMenuCommand command = LogMenuCommand::kSaveLog;
  Text caption;  // in the window's language
  bool enabled = true;
};

// "2027-01-04 17:35:10.123": the local time, to the millisecond.
std::string LogTimeText(std::chrono::system_clock::time_point time);
// A line of the file for each line of the log: its time, two blanks, its
// text. A text of several lines continues on lines of its own, indented
// under the first, so that every line of the file that starts with a time is
// one line the log added.
std::string LogFileText(const std::vector<LogLine>& log);
// The name the save dialog offers: "Lumora-log-20270104-173510.log".
std::string OfferedLogFileName(std::chrono::system_clock::time_point now);

}  // namespace lumora
