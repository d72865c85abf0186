#include "common/text.h"

#include <limits>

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

Text ValueOrDefault(const std::optional<Text>& value, const Text& def) {
  if (!value) return def;
  for (char16_t c : *value) {
    if (c > 32) return *value;
  }
  return def;
}

int32_t TextToInt(const Text& text) {
  // Blanks around the number are allowed; anything else makes it not a number.
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] <= 32) ++begin;
  while (end > begin && text[end - 1] <= 32) --end;
  if (begin == end) return 0;
  bool negative = false;
  if (text[begin] == u'+' || text[begin] == u'-') {
    negative = text[begin] == u'-';
    ++begin;
    if (begin == end) return 0;
  }
  int64_t value = 0;
  for (size_t i = begin; i < end; ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace lumora
