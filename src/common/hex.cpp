/*
 * Converts in both directions one hex digit at a time: HexDigitValue reads a digit for the parsers
 * and kHexDigits supplies it for output. HexToBytes hands pairs to HexToInt and so throws on a bad
 * digit, while HexTextToBytes tests the digits itself and skips the rest. Integers pass through
 * PlainHex and then PadLeftZeros, which sets a minimum width and never shortens.
 */
#include "common/hex.h"

#include "common/errors.h"

namespace lumora {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of a hex digit in either case, or -1.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendHexByte(std::string& out, uint8_t b) {
  out.push_back(kHexDigits[b >> 4]);
  out.push_back(kHexDigits[b & 0x0F]);
}

// Upper-case hex of value without leading zeros ("0" for zero).
std::string PlainHex(uint32_t value) {
  std::string out;
  // Testing after the first digit lets zero produce one.
  do {
    out.insert(out.begin(), kHexDigits[value & 0x0F]);
    value >>= 4;
  } while (value != 0);
  return out;
}

std::string PadLeftZeros(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

uint32_t HexToInt(const std::string& s) {
  uint32_t value = 0;
  for (char c : s) {
    const int d = HexDigitValue(c);
    if (d < 0) throw LumoraError("Error: not a Hex String");
    // Eight digits fill the 32 bits; a ninth pushes the first out, so "123456789" gives 23456789h.
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

Bytes HexToBytes(const std::string& s) {
  Bytes out;
  out.reserve((s.size() + 1) / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    out.push_back(static_cast<char>(HexToInt(s.substr(i, 2))));
  }
  return out;
}

Bytes HexTextToBytes(const std::string& s) {
  Bytes out;
  size_t i = 0;
  while (true) {
    while (i < s.size() && HexDigitValue(s[i]) < 0) ++i;
    if (i >= s.size()) break;
    int value = HexDigitValue(s[i]);
    // Only an adjacent digit joins the first: "A BC" gives 0A BC.
    if (i + 1 < s.size() && HexDigitValue(s[i + 1]) >= 0) {
      value = value * 16 + HexDigitValue(s[i + 1]);
    }
    out.push_back(static_cast<char>(value));
    // After a lone digit this skips the separator that ended it.
    i += 2;
  }
  return out;
}

std::string BufferToHex(const void* buffer, size_t count) {
  // Unsigned bytes keep the shift in AppendHexByte within the digit table: F0h gives index 15.
  const auto* p = static_cast<const uint8_t*>(buffer);
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) AppendHexByte(out, p[i]);
  return out;
}

std::string BytesToHex(const Bytes& data) { return BufferToHex(data.data(), data.size()); }

std::string IntToHexDigits(uint32_t value, uint8_t digits) {
  const size_t width = digits < 8 ? digits : 8;
  return PadLeftZeros(PlainHex(value), width);
}

std::string IntToHexBytes(int32_t value, int byteCount) {
  // The width is only a minimum: -1 with byteCount 1 still gives FFFFFFFF.
  const size_t width = byteCount > 0 ? static_cast<size_t>(byteCount) * 2 : 0;
  return PadLeftZeros(PlainHex(static_cast<uint32_t>(value)), width);
}

}  // namespace lumora
