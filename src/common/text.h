#pragma once
// Padding and trimming of texts and byte strings.
#include "common/bytes.h"

namespace lumora {

// text + (width - length) fills; never cuts.
Text PadRight(const Text& text, int width, char16_t fill);
Bytes PadRightBytes(const Bytes& data, int width, char fill);
// count fills + text (count is not a target width); count <= 0 returns text.
Text PrependFill(const Text& text, int count, char16_t fill);
// text without the blanks (" ") at either end.
Text TrimBlanks(const Text& text);

}  // namespace lumora
