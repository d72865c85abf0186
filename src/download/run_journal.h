#pragma once
// The journal of a run of several items: which rows the display confirmed
// (their CRC matched), so that a run cut off (a pulled cable, a killed
// program) can go on from the first row it did not confirm. One file per
// port in the user's state folder, replaced whole after each confirmed item
// and removed when a run ends with every row handled.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

struct RunJournal {
  std::string port;            // the port the run wrote through
  std::string model;           // the display's model name from its model query
  std::vector<int> confirmed;  // rows whose CRC matched, in row order
  std::vector<int> rows;       // the rows the run writes (supported, with data)
  int64_t writtenAt = 0;       // seconds since 1970 (UTC)
  bool operator==(const RunJournal&) const = default;
};

// A journal older than this is not used: the display may have been written
// since by another tool.
inline constexpr int64_t kJournalLifetimeSeconds = 24 * 60 * 60;

// The journal's file for port in folder. Every character of the port's
// name that is not a letter, a digit, '-' or '_' becomes '_', and the name's
// CRC follows, so that any port name (slashes, "..", a drive letter) names
// one file right inside folder.
std::string JournalPath(const std::string& folder, const std::string& port);

// Seconds since 1970 (UTC), for writtenAt.
int64_t JournalNow();

// Writes journal atomically (creating folder when it is missing); false with
// err naming the file and the reason.
bool WriteRunJournal(const std::string& folder, const RunJournal& journal, std::string& err);

// The journal of port in folder when it can be used at now: it exists, reads
// whole, was written for port, and is at most a day old (and not from the
// future). nullopt otherwise.
std::optional<RunJournal> ReadRunJournal(const std::string& folder, const std::string& port,
                                         int64_t now);

// Removes the journal of port (nothing when there is none).
void DropRunJournal(const std::string& folder, const std::string& port);

}  // namespace lumora
