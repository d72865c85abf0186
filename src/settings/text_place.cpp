#include "settings/text_place.h"

#include <algorithm>
#include <cstddef>

namespace lumora {
namespace {

// Bytes one UTF-16 unit takes in UTF-8 (a surrogate pair's four go to its
// first unit).
size_t Utf8Length(char16_t unit) {
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  if (unit >= 0xD800 && unit <= 0xDBFF) return 4;
  if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;
  return 3;
}

}  // namespace

std::pair<int, int> PlaceInText(const Text& text, size_t first, size_t parserBytes) {
  size_t consumed = 0;
  size_t at = first;
  while (at < text.size()) {
    consumed += Utf8Length(text[at]);
    if (consumed >= parserBytes) break;
    ++at;
  }
  at = std::min(at, text.size());
  const auto line =
      1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), u'\n');
  const size_t lineStart = at == 0 ? 0 : text.rfind(u'\n', at - 1);
  const size_t column = lineStart == Text::npos || at == 0 ? at + 1 : at - lineStart;
  return {static_cast<int>(line), static_cast<int>(column)};
}

}  // namespace lumora
