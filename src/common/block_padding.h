#pragma once
// PKCS#7 padding of byte strings to 16-byte cipher blocks.
#include "common/bytes.h"

namespace lumora {

// Adds 1..16 bytes, each holding the count; noPadding returns s unchanged.
Bytes AddBlockPadding(const Bytes& s, bool noPadding);
// Drops as many bytes as the last byte says (all of s when that is not less
// than its length); noPadding returns s unchanged.
Bytes RemoveBlockPadding(const Bytes& s, bool noPadding);

}  // namespace lumora
