/*
 * Reads and writes single bits of a byte, numbered from 1.
 */
#include "settings/display_info.h"

namespace lumora {

namespace {
bool IsBitNumber(int bit) { return bit >= 1 && bit <= 8; }
}  // namespace

int GetBit(uint8_t value, int bit) {
  // Tested before the shift, since bit 0 would shift by -1, which is undefined.
  if (!IsBitNumber(bit)) return 0;
  return (value >> (bit - 1)) & 1;
}

void SetBit(uint8_t& value, int bit, bool on) {
  if (!IsBitNumber(bit)) return;
  const auto mask = static_cast<uint8_t>(1u << (bit - 1));
  value = on ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
}

}  // namespace lumora
