#pragma once
// A picture of whole font sets for checking them by eye: each set's cells in a
// grid of 16 columns (one row of 12 for an international set), one pixel a dot,
// every cell on a grey ground so that its edges show. Sets stand side by side.
#include <string>
#include <vector>

#include "common/bytes.h"
#include "fonts/font_sets.h"

namespace lumora {

struct ContactSheetSet {
  const FontSetRow* set;
  Bytes image;
};

bool WriteContactSheet(const std::string& path, const std::vector<ContactSheetSet>& sets,
                       std::string& err);

}  // namespace lumora
