#pragma once
// The built-in font images that "Font Download" writes into the display: one
// for each supported font row of the flash catalogue (rows 1-76 less the two
// 40 x 40 sets), keyed by the row's name. They are rendered from open fonts
// while the program is built and carried inside the program; no file is read.
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"

namespace lumora {

// The image of the font row named downName ("CP437", "mini_WCP1252", "UK", ...:
// exact, case-sensitive), or empty when no image of that name is built in.
Bytes FontImage(const std::string& downName);
// The same without copying: a view of the program's own data, valid as long as
// the program runs.
std::string_view FontImageView(std::string_view downName);
// Names of the built-in images in catalogue row order.
std::vector<std::string> FontImageNames();

}  // namespace lumora
