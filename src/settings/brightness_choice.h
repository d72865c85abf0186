#pragma once
// The brightness as typed on the command line: a percentage of the window's
// brightness group ("20", "40", "60", "100"), with or without its "%".
#include <string>
#include <vector>

namespace lumora {

// "20", "40", "60", "100".
std::vector<std::string> BrightnessPercents();
// Every accepted spelling: the percentages with and without "%".
std::vector<std::string> BrightnessChoices();
// "60" or "60%" -> the item of the brightness group (0..3), or -1.
int BrightnessItemOf(std::string percent);

}  // namespace lumora
