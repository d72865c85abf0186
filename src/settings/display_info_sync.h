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
// characters, then encoded in the code page of cbb_CodePage; the edits keep
// the text as typed) and the brightness.
void DisplayInfoChange(TDisplayInfo& info, SettingsControls& controls);

// back_light_set for a stored back_light: 1, 2, 3 -> 4; 4 -> 3; 5 -> 2;
// 6 -> 1; anything else -> 3.
uint8_t BackLightSetOfBackLight(uint8_t backLight);
// One of the codes the brightness items are saved as (6, 5, 4, 3).
bool IsBackLightCode(uint8_t backLight);

// The Windows code page in which the welcome lines are kept for a row of the
// code-page lists; the system's ANSI code page when row is no row.
int WelcomeCodePage(int codePageRow);

}  // namespace lumora
