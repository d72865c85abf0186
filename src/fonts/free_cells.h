#pragma once
// The cells of a code page that a sign can take: first the cells whose glyph
// is blank in every built-in set of the page (its spaces and the bytes it
// leaves undefined: nothing the page defines is lost), then the cells of
// characters that a shop's display rarely shows (box drawing and blocks).
#include <cstdint>
#include <vector>

namespace lumora {

enum class CellChoice : uint8_t {
  kBlank,       // blank in every set of the page: a sign loses nothing there
  kRarelyUsed,  // box drawing or a block: a second choice
};

struct FreeCell {
  uint8_t code = 0;
  CellChoice choice = CellChoice::kBlank;
  char32_t holds = 0;  // what the page decodes the byte to; 0 when it leaves it undefined
};

// The cells of the Windows code page codePage, blank ones first, each group
// in byte order; empty when no built-in set is drawn for the page. Bytes
// 00h-1Fh are commands and never offered.
std::vector<FreeCell> FreeCellsOf(int codePage);

}  // namespace lumora
