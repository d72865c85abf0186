#pragma once
// Where a JSON parser that reads UTF-8 stopped, as a person finds it in the
// text: line and column, counted in characters.
#include <cstddef>
#include <utility>

#include "common/bytes.h"

namespace lumora {

// Line and column (1-based, characters) in text of the character where a
// parser that started at position first had read parserBytes bytes of UTF-8:
// the last one it read, or the place just past the end when it ran out of
// text.
std::pair<int, int> PlaceInText(const Text& text, size_t first, size_t parserBytes);

}  // namespace lumora
