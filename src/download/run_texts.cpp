/*
 * Turns item start, block and end events into strings and bar figures, with no state kept between
 * calls. A bar's maximum is worked out from the item's bytes and its position from the block
 * number, in steps of 256 bytes.
 */
#include "download/run_texts.h"

#include <algorithm>
#include <climits>

#include "download/flash_catalogue.h"

namespace lumora {

std::string ItemStatusText(const ItemStart& item) {
  return item.firmware ? "Firmware Updating......" : "Download " + item.name;
}

std::string ItemCountText(const ItemStart& item) {
  if (item.firmware) return std::to_string(1) + " of  " + std::to_string(1);
  return std::to_string(item.index) + " of  " + std::to_string(item.count);
}

int ProgressMaximum(int64_t itemBytes) {
  // 1000 bytes give 1000 / 256 + 1 = 4. The clamp runs in 64 bits, before the narrowing cast.
  return static_cast<int>(std::min<int64_t>(itemBytes / 256 + 1, INT_MAX));
}

int ProgressPosition(const BlockProgress& progress) {
  return static_cast<int>(std::min<uint64_t>(uint64_t{progress.block} + 1, INT_MAX));
}

std::optional<RunLogLine> ItemLogLine(const ItemEnd& item) {
  const bool fontRow = item.row >= kFirstFontRow && item.row <= kLastFontRow;
  if (item.result == ItemResult::kUnsupported) {
    return RunLogLine{item.name + " [" + "Failed" + "]:" + item.reason, true};
  }
  if (item.result == ItemResult::kConfirmedBefore) {
    return RunLogLine{item.name + " [" + "Passed over" + "]:" + item.reason, false};
  }
  // Unsupported and passed-over items have returned by now, so they get a line whatever their row.
  if (!fontRow && !item.ownReason) return std::nullopt;
  if (item.result == ItemResult::kSucceeded) {
    return RunLogLine{item.name + " [" + "Succeed" + "]", false};
  }
  return RunLogLine{item.name + " [" + "Failed" + "]:" + item.reason, true};
}

std::string TriesSuffix(int tries) {
  return tries > 1 ? " (" + std::to_string(tries) + " tries)" : "";
}

}  // namespace lumora
