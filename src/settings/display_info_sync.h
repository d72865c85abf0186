#pragma once
// The record <-> controls half of the settings: the settings record shown in
// the window's settings controls, and the controls' choices taken back into
// the record.
#include "settings/display_info.h"
#include "settings/settings_controls.h"

namespace lumora {

// Shows the record in the controls: speed, scroll marks, character set (with
// its click-handler chain), code page, command mode, welcome lines decoded in
// the code page of the code-page group, and the brightness (back_light_set is
// derived from back_light on the way). A number that no catalogue row carries
// leaves its list without a selection.
void ShowDisplayInfo(TDisplayInfo& info, SettingsControls& controls);

// Copies the controls' choices into info: speed, line flags, character set,
// code page, command mode, the welcome lines (padded with blanks to 20 and 60
// characters in the edits as well, then encoded in the code page of
// cbb_CodePage) and the brightness.
void DisplayInfoChange(TDisplayInfo& info, SettingsControls& controls);

}  // namespace lumora
