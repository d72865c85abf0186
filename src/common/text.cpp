/*
 * Pads and trims by counting UTF-16 units or bytes, not visible characters. A width at or below
 * the present length, negative ones included, returns the input, which also keeps the unsigned
 * subtraction from wrapping.
 */
#include "common/text.h"

namespace lumora {

Text PadRight(const Text& text, int width, char16_t fill) {
  if (width <= static_cast<int>(text.size())) return text;
  return text + Text(static_cast<size_t>(width) - text.size(), fill);
}

Bytes PadRightBytes(const Bytes& data, int width, char fill) {
  if (width <= static_cast<int>(data.size())) return data;
  return data + Bytes(static_cast<size_t>(width) - data.size(), fill);
}

Text PrependFill(const Text& text, int count, char16_t fill) {
  if (count <= 0) return text;
  return Text(static_cast<size_t>(count), fill) + text;
}

Text TrimBlanks(const Text& text) {
  const size_t first = text.find_first_not_of(u' ');
  // Text of blanks alone ends here, so the search from the end below always finds something.
  if (first == Text::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace lumora
