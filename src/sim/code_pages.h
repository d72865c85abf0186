#pragma once
// The display's code-page numbers, the Windows code pages whose characters
// they hold in its two numberings (firmware below 30: old; 30 and later: new),
// and the large font sets in its flash that draw them.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumora::sim {

enum class Numbering { kNone, kOld, kNew };

// The Windows code page for the display's code page number in a numbering
// (kNone reads as the new one), or 437 when the number is not one it knows.
int WindowsCodePageOf(int number, Numbering numbering);
// "old", "new" or nullptr for kNone.
const char* NumberingName(Numbering numbering);

// A large font set of the flash: the name of its row in the flash catalogue
// (the name of its built-in image, too) and where it lives in flash.
struct FontRowRef {
  const char* name;
  uint32_t addr;
};

// Sizes of complete large sets: 256 glyphs, or the 12 of an international set,
// of 40 x 80 dots.
inline constexpr size_t kLargeCodePageSetBytes = 102400;
inline constexpr size_t kLargeInternationalSetBytes = 4800;

// The large set that draws code page number (same rules as WindowsCodePageOf:
// an unknown number draws with CP437's set).
FontRowRef LargeFontOf(int number, Numbering numbering);
// The large set of international character set number (ESC R n, 0..12), or
// nothing for the sets that have none (13..18 go with a code page of their
// own, 255 is "other"): the code page's own glyphs then stay.
std::optional<FontRowRef> LargeInternationalFontOf(int number);

}  // namespace lumora::sim
