/*
 * Plays the sending side of a block transfer: an echoed setup and a start command open it, then
 * the display leads by requesting blocks. Each reply is cut from the file by the requested number,
 * so repeats need no special handling. An ACT=9 frame or a short read ends the loop.
 */
#include "transfer_fixture.h"

#include <gtest/gtest.h>

#include "common/crc16.h"

namespace lumora::simtest {

Bytes BigEndian32(uint32_t value) {
  return Bytes{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
               static_cast<char>(value >> 8), static_cast<char>(value)};
}

Bytes BlockFrame(uint32_t block, const Bytes& file, bool breakCrc) {
  // The clamp keeps substr from throwing past the end; block 2 of 600 bytes yields 88, then zeros.
  Bytes data = file.substr(std::min<size_t>(block * 256u, file.size()), 256);
  data.resize(256, '\0');
  Bytes frame = "ACT=0,L=100," + BigEndian32(block) + data;
  uint16_t crc = CRC16(frame);
  if (breakCrc) crc ^= 0x0001;
  return frame + CRC16Bytes(crc);
}

void StartItem(SimLine& display, uint32_t addr, size_t length) {
  const Bytes setup = H("02 10") + BigEndian32(addr) + BigEndian32(static_cast<uint32_t>(length));
  // A mismatch returns from this function only; the caller still goes on.
  ASSERT_EQ(Hex(display.Ask(setup, 10)), Hex(setup));
  display.Send(H("02 07 27 27 27"));
}

Served ServeItem(SimLine& display, const Bytes& file, std::optional<uint32_t> badBlock,
                 milliseconds wait, size_t maxRequests) {
  Served served;
  while (served.requests.size() < maxRequests) {
    const Bytes frame = display.Line().Read(16, wait);
    if (frame.size() < 16) return served;
    if (frame.compare(0, 5, "ACT=9") == 0) {
      served.end = frame;
      return served;
    }
    EXPECT_EQ(frame.substr(0, 12), "ACT=0,L=000,");
    uint32_t block = 0;
    // Without the cast, bytes from 0x80 up could sign-extend over the higher bits.
    for (size_t i = 12; i < 16; ++i) block = block << 8 | static_cast<uint8_t>(frame[i]);
    served.requests.push_back(block);
    const bool breakIt = badBlock && *badBlock == block;
    // Cleared once used, so the repeated request gets a good CRC.
    if (breakIt) badBlock.reset();
    display.Send(BlockFrame(block, file, breakIt));
  }
  return served;
}

bool DownloadItem(SimLine& display, uint32_t addr, const Bytes& file) {
  StartItem(display, addr, file.size());
  return !ServeItem(display, file).end.empty();
}

}  // namespace lumora::simtest
