#pragma once
// CRC-16/CCITT-FALSE: polynomial 1021h, initial FFFFh, not reflected, no final XOR.
// "123456789" gives 29B1h; an empty string FFFFh.
#include <cstdint>

#include "common/bytes.h"

namespace lumora {

uint16_t CRC16Update(uint16_t crc, uint8_t byte);
uint16_t CRC16(const Bytes& data);
uint16_t CRC16(const void* data, size_t count);
// The CRC as two bytes, high byte first, as frames carry it.
Bytes CRC16Bytes(uint16_t crc);

}  // namespace lumora
