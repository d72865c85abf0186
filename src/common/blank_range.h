#pragma once
// The part of a string between the blanks and control characters at its two
// ends (every code unit up to 20h counts as one), as positions, so that a
// caller can still say where in the whole string something lies.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace lumora {

// Positions of the first and past the last code unit that is neither a blank
// nor a control character; first == last when there is none.
template <typename String>
std::pair<size_t, size_t> BlankTrimmedRange(const String& s) {
  using Unit = std::make_unsigned_t<typename String::value_type>;
  const auto blank = [](auto c) { return static_cast<uint32_t>(static_cast<Unit>(c)) <= ' '; };
  size_t first = 0;
  size_t last = s.size();
  while (first < last && blank(s[first])) ++first;
  while (last > first && blank(s[last - 1])) --last;
  return {first, last};
}

}  // namespace lumora
