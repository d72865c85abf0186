#pragma once
// The display's glass drawn with block characters on a terminal, from the
// same glyphs the picture is drawn with. Each character cell of 40 x 80 dots
// becomes cellColumns terminal columns and as many terminal lines; each
// terminal line holds two rows of square samples: "▀" the upper one lit, "▄"
// the lower, "█" both, a blank neither. A sample is lit when at least a third
// of the dots it covers are.
#include <string>
#include <vector>

#include "fonts/vfd_render.h"

namespace lumora {

// The lines to print (UTF-8), the two display lines one blank line apart and
// the characters one blank column apart. The screen's fonts must be complete
// images (as RenderVfdScreen checks).
std::vector<std::string> GlassBlockLines(const GlassScreen& screen, int cellColumns);

// The widest cell (2 to 8 columns) with which a line of 20 characters fits
// into terminalColumns.
int GlassCellColumns(int terminalColumns);

}  // namespace lumora
