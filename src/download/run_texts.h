#pragma once
// The texts and progress figures of a run as a person sees them, made from
// the observer's events: the window and the command line both show these.
#include <optional>
#include <string>

#include "download/download_observer.h"

namespace lumora {

// The first status panel: "Download CP850", or "Firmware Updating......".
std::string ItemStatusText(const ItemStart& item);
// The second: "3 of  76" (two blanks after "of"); "1 of  1" for the firmware.
std::string ItemCountText(const ItemStart& item);

// The progress bar of an item: one step per block and one more; the
// position after block n is n + 1 (so an item of whole blocks ends one step
// short of its maximum).
int ProgressMaximum(int64_t itemBytes);
int ProgressPosition(const BlockProgress& progress);

struct RunLogLine {
  std::string text;
  bool failed = false;
  bool operator==(const RunLogLine&) const = default;
};

// The log line of an item's end: "CP850 [Succeed]", "CP850 [Failed]:CRC check
// error", "CP437_40x40 [Failed]:not suport", "CP850 [Passed over]:confirmed
// by an earlier run". The display's own result is
// logged for font rows only; a failure this tool found is logged for every
// row, the firmware too. nullopt when the item has no line.
std::optional<RunLogLine> ItemLogLine(const ItemEnd& item);

// What follows the log line of an item tried more than once: " (2 tries)";
// nothing for its first try, so that a run without retries logs as ever.
std::string TriesSuffix(int tries);

}  // namespace lumora
