#pragma once
// Padding of texts and byte strings, and the value-or-default rule.
#include <optional>

#include "common/bytes.h"

namespace lumora {

// text + (width - length) fills; never cuts.
Text PadRight(const Text& text, int width, char16_t fill);
Bytes PadRightBytes(const Bytes& data, int width, char fill);
// count fills + text (count is not a target width); count <= 0 returns text.
Text PrependFill(const Text& text, int count, char16_t fill);
// value, or def when value is absent or empty after trimming chars <= 32 at both ends.
Text ValueOrDefault(const std::optional<Text>& value, const Text& def);
// Decimal integer value of a text such as a speed name ("9600"); 0 when not a number.
int32_t TextToInt(const Text& text);

}  // namespace lumora
