#include "download/run_plan.h"

#include <algorithm>
#include <climits>

#include "download/flash_catalogue.h"
#include "download/font_signs.h"
#include "fonts/font_images.h"
#include "fonts/font_sets.h"

namespace lumora {

namespace {

// The set of name with the signs of its code page put in, when it has any;
// the refusal says why it cannot be made.
std::string_view SignedSet(RunPlan& plan, const std::string& name, const GlyphCells& glyphs,
                           std::string& refused) {
  const FontSetRow* set = FindFontSet(name);
  if (set == nullptr || set->kind != FontSetKind::kCodePage) return {};
  const std::vector<SignCell> signs = SignsOfCodePage(glyphs, set->codePage);
  if (signs.empty()) return {};
  std::string err;
  Bytes image = FontSetWithSigns(*set, signs, err);
  if (image.empty()) {
    refused = err;
    return {};
  }
  plan.madeSets.push_back(std::make_shared<const Bytes>(std::move(image)));
  return *plan.madeSets.back();
}

std::string_view ItemData(const RunPlan& plan, int row, const std::string& name) {
  if (plan.charSetAll) return row <= kLastFontRow ? FontImageView(name) : std::string_view();
  if (!RowTakesChosenFile(row) || !plan.chosenData) return {};
  return *plan.chosenData;
}

}  // namespace

RunPlan BuildRunPlan(std::vector<int> rows, bool charSetAll, Bytes chosenData,
                     const GlyphCells& glyphs) {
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
      if (charSetAll && !glyphs.empty() && !item.data.empty()) {
        std::string refused;
        const std::string_view signed_ = SignedSet(plan, item.name, glyphs, refused);
        if (!signed_.empty()) item.data = signed_;
        item.refused = refused;
      }
      // The service setup carries the length in 32 bits.
      if (item.data.size() > UINT32_MAX) item.data = {};
      plan.runBytes += static_cast<int64_t>(item.data.size());
      // Written whole, a longer item would overwrite the next one in the flash.
      if (!item.data.empty() && item.refused.empty()) {
        item.refused = FlashRoomProblem(row, item.data.size());
      }
    }
    plan.items.push_back(std::move(item));
  }
  return plan;
}

}  // namespace lumora
