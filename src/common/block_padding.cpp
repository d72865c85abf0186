/*
 * Pads byte strings to whole 16-byte blocks and strips that padding by its last byte alone.
 */
#include "common/block_padding.h"

namespace lumora {

Bytes AddBlockPadding(const Bytes& s, bool noPadding) {
  if (noPadding) return s;
  // Never 0: 13 bytes get 3 more, 16 get 16.
  const size_t n = 16 - (s.size() % 16);
  return s + Bytes(n, static_cast<char>(n));
}

Bytes RemoveBlockPadding(const Bytes& s, bool noPadding) {
  if (noPadding || s.empty()) return s;
  const size_t n = static_cast<uint8_t>(s.back());
  if (n >= s.size()) return Bytes();
  return s.substr(0, s.size() - n);
}

}  // namespace lumora
