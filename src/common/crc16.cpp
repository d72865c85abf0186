/*
 * Computes the checksum bit by bit, without a table; CRC16 folds the bytes in order through
 * CRC16Update.
 */
#include "common/crc16.h"

namespace lumora {

uint16_t CRC16Update(uint16_t crc, uint8_t byte) {
  // The byte joins the high half because bits leave from the top; a 1 shifted out folds in the
  // polynomial.
  crc = static_cast<uint16_t>(crc ^ (byte << 8));
  for (int bit = 0; bit < 8; ++bit) {
    if (crc & 0x8000) {
      crc = static_cast<uint16_t>((crc << 1) ^ 0x1021);
    } else {
      crc = static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

uint16_t CRC16(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < count; ++i) crc = CRC16Update(crc, p[i]);
  return crc;
}

uint16_t CRC16(const Bytes& data) { return CRC16(data.data(), data.size()); }

Bytes CRC16Bytes(uint16_t crc) {
  return Bytes{static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)};
}

}  // namespace lumora
