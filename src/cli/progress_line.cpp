#include "cli/progress_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lumora {
namespace {

constexpr int kBarMostCells = 30;
constexpr int kBarFewestCells = 10;
constexpr std::string_view kSeparator = "  ";

// The fields after the item, in the order shown, with the rank at which each
// is left out (1 first) when the line is too long.
enum class Field { kCount, kBar, kPercent, kBytes, kRate, kItemLeft, kRun, kRunLeft, kElapsed };
struct Slot {
  Field field;
  int dropRank;                                       // 0: never left out
  const std::string ProgressFields::*text = nullptr;  // the text fields
};
constexpr std::array<Slot, 9> kSlots = {{
    {Field::kCount, 6, &ProgressFields::count},
    {Field::kBar, 5},
    {Field::kPercent, 0},
    {Field::kBytes, 1, &ProgressFields::bytes},
    {Field::kRate, 2, &ProgressFields::rate},
    {Field::kItemLeft, 3, &ProgressFields::itemLeft},
    {Field::kRun, 7, &ProgressFields::run},
    {Field::kRunLeft, 8, &ProgressFields::runLeft},
    {Field::kElapsed, 4, &ProgressFields::elapsed},
}};
constexpr int kLastDropRank = 8;

std::string Bar(int percent, int cells) {
  const int filled = std::clamp(percent, 0, 100) * cells / 100;
  return "[" + std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(cells - filled), '.') + "]";
}

std::string PercentText(const ProgressFields& f) { return std::to_string(f.percent) + "%"; }

std::string TextOf(const ProgressFields& f, const Slot& slot) {
  if (slot.field == Field::kPercent) return PercentText(f);
  return slot.text != nullptr ? f.*slot.text : std::string();
}

// The line with the fields whose rank is above dropped (or 0), and the bar
// cells given; the bar joins the percentage with one blank.
std::string Compose(const ProgressFields& f, int dropped, int barCells) {
  std::string line = f.item;
  bool barBefore = false;
  for (const Slot& slot : kSlots) {
    if (slot.dropRank != 0 && slot.dropRank <= dropped) continue;
    if (slot.field == Field::kBar) {
      line += std::string(kSeparator) + Bar(f.percent, barCells);
      barBefore = true;
      continue;
    }
    const std::string text = TextOf(f, slot);
    if (text.empty()) continue;
    line += (barBefore ? std::string(" ") : std::string(kSeparator)) + text;
    barBefore = false;
  }
  return line;
}

bool BarShown(int dropped) {
  return std::any_of(kSlots.begin(), kSlots.end(), [dropped](const Slot& slot) {
    return slot.field == Field::kBar && slot.dropRank > dropped;
  });
}

}  // namespace

std::string PlainProgressLine(const ProgressFields& f) {
  std::string line = f.item;
  for (const Slot& slot : kSlots) {
    const std::string text = TextOf(f, slot);
    if (!text.empty()) line += std::string(kSeparator) + text;
  }
  return line;
}

std::string FittedProgressLine(const ProgressFields& f, int columns) {
  // The last column is left free: a terminal that wraps at the edge would
  // otherwise start a new line before the next redraw.
  const size_t room = static_cast<size_t>(std::max(columns - 1, 1));
  for (int dropped = 0; dropped <= kLastDropRank; ++dropped) {
    if (!BarShown(dropped)) {
      if (std::string line = Compose(f, dropped, 0); line.size() <= room) return line;
      continue;
    }
    // The bar takes what the other fields leave, up to its most cells.
    const size_t others = Compose(f, dropped, 0).size();
    if (others + kBarFewestCells > room) continue;
    const int cells = static_cast<int>(std::min<size_t>(kBarMostCells, room - others));
    return Compose(f, dropped, cells);
  }
  // Only the item and its percentage are left: the item gives way.
  const std::string percent = std::string(kSeparator) + PercentText(f);
  if (percent.size() >= room)
    return percent.substr(percent.size() - std::min(room, percent.size()));
  return f.item.substr(0, room - percent.size()) + percent;
}

}  // namespace lumora
