#pragma once
// What of a text a display cannot show as typed: the characters a code page
// lacks (the conversion puts "?" in their place) and the characters past the
// number of bytes the display takes.
#include <cstddef>

#include "common/bytes.h"

namespace lumora {

struct TextFit {
  Text lacking;  // each character the code page lacks, once, in the order typed
  Text cut;      // the characters whose bytes fall past maxBytes, in order
};

// Converts text character by character (a surrogate pair as one), so that a
// double-byte code page counts the bytes of each character.
TextFit FitText(const Text& text, int codePage, size_t maxBytes);

}  // namespace lumora
