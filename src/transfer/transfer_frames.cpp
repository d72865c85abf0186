/*
 * Builds the frames the tool sends and does the block arithmetic and number conversions for them.
 * BlockDataFrame and FirmwareHeaderFrame go through ActFrame, which adds header and CRC; the
 * command frames are put together directly. Nothing here keeps state.
 */
#include "transfer/transfer_frames.h"

#include "common/crc16.h"
#include "common/hex.h"

namespace lumora {

Bytes StartDownloadFrame() { return MakeBytes({0x02, 0x07, 0x27, 0x27, 0x27}); }
Bytes ModelQueryFrame() { return MakeBytes({0x02, 0x07, 0x16, 0x01}); }
Bytes FormatStorageFrame() { return MakeBytes({0x02, 0x07, 0x05, 0x00}); }
Bytes FirmwareWakeFrame() { return MakeBytes({0x07, 0x07, 0x07, 0x07}); }

Bytes ServiceSetupFrame(uint32_t flashAddress, uint32_t length) {
  return MakeBytes({0x02, 0x10}) + BigEndianBytes(flashAddress) + BigEndianBytes(length);
}

Bytes SpeedSwitchFrame(int32_t baud) {
  return MakeBytes({0x02, 0x07, 0x04}) + BigEndianBytes(static_cast<uint32_t>(baud));
}

Bytes DeviceCheckFrame(const Bytes& cipher) { return MakeBytes({0x02, 0x07, 0x13}) + cipher; }

Bytes ActFrame(char kind, const Bytes& field, const Bytes& data) {
  Bytes frame = "ACT=";
  frame += kind;
  // L counts the data alone, without field or CRC: a 256-byte block gives "100", the firmware
  // header's 2 bytes give "002".
  frame += ",L=" + IntToHexDigits(static_cast<uint32_t>(data.size()), 3) + ",";
  frame += field;
  frame += data;
  frame += CRC16Bytes(CRC16(frame));
  return frame;
}

Bytes BlockDataFrame(uint32_t blockNo, const Bytes& data) {
  Bytes padded = data.substr(0, kBlockSize);
  padded.resize(kBlockSize, '\0');
  return ActFrame(kActBlock, BigEndianBytes(blockNo), padded);
}

Bytes FirmwareHeaderFrame(uint32_t fileLength, const Bytes& fileCrc) {
  return ActFrame(kActFirmware, BigEndianBytes(fileLength), fileCrc);
}

Bytes FileBlock(std::string_view file, uint32_t blockNo) {
  // A 32-bit product would wrap: block 01000000h times 256 would come out as 0 and return the
  // start of the file.
  const uint64_t offset = static_cast<uint64_t>(blockNo) * kBlockSize;
  if (offset >= file.size()) return {};
  return Bytes(file.substr(static_cast<size_t>(offset), kBlockSize));
}

size_t BlockCount(uint64_t length) {
  // Rounds up: 300 bytes give 555 / 256 = 2 blocks, 256 bytes give 1 and 0 bytes none.
  return static_cast<size_t>((length + kBlockSize - 1) / kBlockSize);
}

Bytes BigEndianBytes(uint32_t value) {
  Bytes bytes(4, '\0');
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * (3 - i)));
  return bytes;
}

uint32_t BigEndian32(const Bytes& frame, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    // Without the cast, a byte such as C2h in a signed char would be sign-extended and fill the
    // higher bytes with ones.
    value = (value << 8) | static_cast<uint8_t>(frame.at(offset + i));
  }
  return value;
}

}  // namespace lumora
