#pragma once
// Hexadecimal text <-> bytes and integers. Output hex is upper case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace lumora {

// "$" + s parsed as the platform integer parser does: 1..8 hex digits, either
// case, nothing else. Throws LumoraError("'$<s>' is not a valid integer value").
// 80000000..FFFFFFFF read as negative numbers.
int32_t HexStrToInt(const std::string& s);
// Result*16+digit, wrapping at 32 bits; empty gives 0.
// Throws LumoraError("Error: not a Hex String") on any other character.
uint32_t HexToInt(const std::string& s);
// Strict: pairs from the start, an odd last digit alone ("ABC" -> AB 0C).
Bytes HexToBytes(const std::string& s);
// Tolerant: skips every non-hex character; a lone digit is one byte.
Bytes HexTextToBytes(const std::string& s);
std::string BytesToHex(const Bytes& data);
std::string BytesToHexSpaced(const Bytes& data);
std::string BufferToHex(const void* buffer, size_t count);
// Upper-case hex without leading zeros, left-padded to min(digits, 8); never cut.
std::string IntToHexDigits(uint32_t value, uint8_t digits);
// Hex of value (negative: 8-digit two's complement), left-padded to 2*byteCount.
std::string IntToHexBytes(int32_t value, int byteCount);
// Index of the first element equal to s (byte for byte), or -1.
int IndexOfString(const std::vector<std::string>& list, const std::string& s);
// PKCS#7 padding to 16-byte blocks; noPadding returns s unchanged.
Bytes AddBlockPadding(const Bytes& s, bool noPadding);
Bytes RemoveBlockPadding(const Bytes& s, bool noPadding);

}  // namespace lumora
