// libFuzzer target for the hex, CRC and block-padding helpers: any text is
// parsed without a crash or an unexpected error, and every conversion agrees
// with its reverse and with a plain reference.
#include <cstddef>
#include <cstdint>

#include "common/block_padding.h"
#include "common/crc16.h"
#include "common/errors.h"
#include "common/hex.h"
#include "fuzz_support.h"

namespace {

using namespace lumora;
using fuzz::Check;

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Empty text counts as hex, so HexToBytes must accept it and give no bytes.
bool AllHex(const std::string& s) {
  for (char c : s) {
    if (!IsHex(c)) return false;
  }
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The CRC one bit at a time, as the protocol defines it.
uint16_t ReferenceCrc(const Bytes& data) {
  uint16_t crc = 0xFFFF;
  for (unsigned char b : data) {
    // The byte enters at the high end because bits leave from the top; with no final inversion,
    // empty data gives FFFFh.
    crc ^= static_cast<uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) {
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                           : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

// Either outcome is valid, but it must match AllHex: a return needs all hex digits, a LumoraError
// needs at least one other character.
void CheckStrictParsers(const std::string& text) {
  const bool hex = AllHex(text);
  try {
    const Bytes bytes = HexToBytes(text);
    Check(hex, "HexToBytes refuses a non-hex character");
    // An odd last digit still makes a byte: 3 digits give (3 + 1) / 2 = 2 bytes. Such text is left
    // out of the round trip below, since BytesToHex would return 4 digits.
    Check(bytes.size() == (text.size() + 1) / 2, "HexToBytes gives one byte per pair");
    if (text.size() % 2 == 0) {
      Check(BytesToHex(bytes) == Upper(text), "HexToBytes then BytesToHex gives the text");
    }
  } catch (const LumoraError& e) {
    Check(!hex && std::string(e.what()) == "Error: not a Hex String", "HexToBytes error text");
  }
}

void CheckTolerantParser(const std::string& text) {
  const Bytes bytes = HexTextToBytes(text);
  size_t digits = 0;
  for (char c : text) digits += IsHex(c) ? 1 : 0;
  // A byte uses one or two digits, so 5 digits must give 3 to 5 bytes.
  Check(bytes.size() <= digits && 2 * bytes.size() >= digits, "HexTextToBytes takes every digit");
  std::string spaced;
  for (char c : BytesToHex(bytes)) {
    // A blank is due at lengths 2, 5, 8 and so on, after each pair: "0A1B" becomes "0A 1B".
    if (spaced.size() % 3 == 2) spaced += ' ';
    spaced += c;
  }
  Check(HexTextToBytes(spaced) == bytes, "hex with a blank between bytes reads back");
  Check(HexTextToBytes(BytesToHex(bytes)) == bytes, "plain hex reads back");
}

void CheckBytes(const Bytes& data) {
  Check(HexToBytes(BytesToHex(data)) == data, "BytesToHex then HexToBytes");
  Check(BytesToHex(data) == BufferToHex(data.data(), data.size()), "BufferToHex agrees");
  const uint16_t crc = CRC16(data);
  Check(crc == ReferenceCrc(data), "CRC16 agrees with the bitwise reference");
  Check(crc == CRC16(data.data(), data.size()), "CRC16 of a buffer agrees");
  const Bytes pair = CRC16Bytes(crc);
  // This holds only if CRC16Bytes puts the high byte first, the order in which the CRC shifts bits
  // out.
  Check(pair.size() == 2 && CRC16(data + pair) == 0, "data followed by its CRC checks to zero");
  const Bytes padded = AddBlockPadding(data, false);
  // Data that already fills its blocks gains another: 16 bytes become 32, and empty data becomes
  // 16.
  Check(padded.size() % 16 == 0 && padded.size() > data.size(), "padding to whole blocks");
  Check(RemoveBlockPadding(padded, false) == data, "padding removed again");
  // Arbitrary data need not end in valid padding, so only the size is checked.
  Check(RemoveBlockPadding(data, false).size() <= data.size(), "RemoveBlockPadding never grows");
  uint32_t value = 0;
  for (size_t i = 0; i < data.size() && i < 4; ++i) {
    value = value << 8 | static_cast<uint8_t>(data[i]);
  }
  // The digit count is a minimum: 12345678h asked for in 3 digits must still read back whole.
  for (uint8_t digits : {0, 3, 4, 8, 9}) {
    Check(HexToInt(IntToHexDigits(value, digits)) == value, "IntToHexDigits reads back");
  }
  const auto signedValue = static_cast<int32_t>(value);
  Check(HexToBytes(IntToHexBytes(signedValue, 4)).size() == 4, "IntToHexBytes of 4 bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input = fuzz::AsBytes(data, size);
  CheckStrictParsers(input);
  CheckTolerantParser(input);
  CheckBytes(input);
  return 0;
}
