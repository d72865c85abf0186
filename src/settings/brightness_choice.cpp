/*
 * Derives the command line's brightness spellings from the window's BrightnessItems and maps a
 * typed one back to its item index, so both follow one table.
 */
#include "settings/brightness_choice.h"

#include <string_view>

#include "settings/settings_controls.h"

namespace lumora {

std::vector<std::string> BrightnessPercents() {
  std::vector<std::string> percents;
  for (std::string_view item : BrightnessItems) {
    // Cuts the item's last character, its percent sign: "20%" gives "20".
    percents.emplace_back(item.substr(0, item.size() - 1));
  }
  return percents;
}

std::vector<std::string> BrightnessChoices() {
  std::vector<std::string> choices = BrightnessPercents();
  for (std::string_view item : BrightnessItems) choices.emplace_back(item);
  return choices;
}

int BrightnessItemOf(std::string percent) {
  // "60" becomes "60%" and gives 2; empty input stays empty.
  if (!percent.empty() && percent.back() != '%') percent += '%';
  for (size_t item = 0; item < BrightnessItems.size(); ++item) {
    if (BrightnessItems[item] == percent) return static_cast<int>(item);
  }
  return -1;
}

}  // namespace lumora
