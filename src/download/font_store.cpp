#include "download/font_store.h"

namespace lumora {

// No images are built in yet: every font row of the all-fonts download is a
// row without data until the font resources are added.
Bytes BuiltInFontImage(const std::string& /*downName*/) { return {}; }

}  // namespace lumora
