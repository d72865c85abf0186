#pragma once
// What a person is told about a settings text that can be stored, and the
// welcome lines cut to the display's lines on the way.
#include <string>
#include <vector>

#include "settings/settings_sax_reader.h"

namespace lumora {

// Cuts the welcome lines the text gave in pass.staged to the display's lines
// (the settings block has no separators, so a longer line 1 would move every
// field behind it) and gives the warnings, in this order: the members the
// format does not know (the first few named, the others counted), the welcome
// lines the display will not take as written, and a back_light that is no
// brightness.
std::vector<std::string> FitStagedRecord(SettingsTextPass& pass);

}  // namespace lumora
