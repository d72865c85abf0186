#pragma once
// Hexadecimal text <-> bytes and integers. Output hex is upper case.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytes.h"

namespace lumora {

// Result*16+digit, wrapping at 32 bits; empty gives 0.
// Throws LumoraError("Error: not a Hex String") on any other character.
uint32_t HexToInt(const std::string& s);
// Strict: pairs from the start, an odd last digit alone ("ABC" -> AB 0C).
Bytes HexToBytes(const std::string& s);
// Tolerant: skips every non-hex character; a lone digit is one byte.
Bytes HexTextToBytes(const std::string& s);
std::string BytesToHex(const Bytes& data);
std::string BufferToHex(const void* buffer, size_t count);
// Upper-case hex without leading zeros, left-padded to min(digits, 8); never cut.
std::string IntToHexDigits(uint32_t value, uint8_t digits);
// Hex of value (negative: 8-digit two's complement), left-padded to 2*byteCount.
std::string IntToHexBytes(int32_t value, int byteCount);

}  // namespace lumora
