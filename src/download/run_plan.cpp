#include "download/run_plan.h"

#include <algorithm>
#include <climits>

#include "download/flash_catalogue.h"
#include "fonts/font_images.h"

namespace lumora {

namespace {

std::string_view ItemData(const RunPlan& plan, int row, const std::string& name) {
  if (plan.charSetAll) return row <= kLastFontRow ? FontImageView(name) : std::string_view();
  if (!RowTakesChosenFile(row) || !plan.chosenData) return {};
  return *plan.chosenData;
}

}  // namespace

RunPlan BuildRunPlan(std::vector<int> rows, bool charSetAll, Bytes chosenData) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  RunPlan plan;
  plan.charSetAll = charSetAll;
  if (!chosenData.empty()) plan.chosenData = std::make_shared<const Bytes>(std::move(chosenData));
  for (int row : rows) {
    RunItem item;
    item.row = row;
    item.name = DownFiles(row).DownName;
    item.unsupported = !IsDownRowSupported(row);
    if (!item.unsupported) {
      item.flashAddr = FlashAddress(row);
      item.data = ItemData(plan, row, item.name);
      // The service setup carries the length in 32 bits.
      if (item.data.size() > UINT32_MAX) item.data = {};
      plan.runBytes += static_cast<int64_t>(item.data.size());
      // Written whole, a longer item would overwrite the next one in the flash.
      if (!item.data.empty()) item.refused = FlashRoomProblem(row, item.data.size());
    }
    plan.items.push_back(std::move(item));
  }
  return plan;
}

}  // namespace lumora
