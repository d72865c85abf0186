/*
 * Pins the checksum to fixed check values and shows that the whole-buffer, pointer-and-length and
 * byte-by-byte forms agree when started from 0xFFFF.
 */
#include "common/crc16.h"

#include <gtest/gtest.h>

#include "common/hex.h"

namespace lumora {
namespace {

TEST(CRC16, MatchesTheCcittFalseCheckValues) {
  const struct {
    Bytes data;
    uint16_t crc;
  } cases[] = {
      {"123456789", 0x29B1},
      {"", 0xFFFF},
      {MakeBytes({0x00}), 0xE1F0},
      // The date check: 16 July 2020 as year, month and day digits.
      {MakeBytes({0x02, 0x00, 0x00, 0x07, 0x01, 0x06}), 0x5337},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CRC16(c.data), c.crc) << BytesToHex(c.data);
    EXPECT_EQ(CRC16(c.data.data(), c.data.size()), c.crc) << BytesToHex(c.data);
  }
}

TEST(CRC16, UpdateByteByByteEqualsTheWholeAcrossAllByteValues) {
  Bytes all;
  uint16_t crc = 0xFFFF;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
    crc = CRC16Update(crc, static_cast<uint8_t>(b));
  }
  EXPECT_EQ(crc, CRC16(all));
  // Dropping the leading 00h must change the result: with a start value of 0xFFFF a zero byte
  // still alters the checksum, as 0xE1F0 for {0x00} shows above.
  EXPECT_NE(CRC16(all), CRC16(all.substr(1)));
}

TEST(CRC16Bytes, HighByteFirst) {
  EXPECT_EQ(CRC16Bytes(0x29B1), MakeBytes({0x29, 0xB1}));
  EXPECT_EQ(CRC16Bytes(0x00FF), MakeBytes({0x00, 0xFF}));
}

}  // namespace
}  // namespace lumora
