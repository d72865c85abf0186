#pragma once
// The font sets the display draws its screen with: the large set of its
// current code page and, laid over the twelve codes an international
// character set replaces, the large set of its international character set.
// Each comes from flash when a complete set is stored at its row's address,
// else from the built-in image of that row (what the display left the factory
// with).
#include <optional>
#include <string>
#include <string_view>

#include "sim/code_pages.h"
#include "sim/device_state.h"

namespace lumora::sim {

enum class FontSource { kFlash, kBuiltIn, kMissing };

struct ScreenFont {
  FontRowRef row;
  FontSource source = FontSource::kMissing;
  uint64_t write_no = 0;  // kFlash: which download wrote it
  std::string_view data;  // the set's bytes; valid until the state changes

  // Names the set and where it came from ("CP866 flash 3", "USA built-in"):
  // equal texts mean equal glyphs.
  std::string Identity() const;
};

struct ScreenFonts {
  ScreenFont code_page;
  std::optional<ScreenFont> international;  // none: the code page's own glyphs
};

ScreenFonts ChooseScreenFonts(const DeviceState& state);

// "flash", "built-in" or "missing".
const char* FontSourceName(FontSource source);

}  // namespace lumora::sim
