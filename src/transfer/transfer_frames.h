#pragma once
// Byte layouts of the transfer line. Two families share it:
//  - command frames: short binary frames led by 02h, and the firmware wake;
//  - ACT frames: "ACT=" kind ",L=" three hex digits "," then a 4-byte field F,
//    L data bytes and a CRC-16 (high byte first) over everything before it.
//    The display's own ACT frames (kinds 0 and 9) are 16 bytes: no data, no CRC.
// Integers are big-endian. These builders only build; sending is elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/bytes.h"

namespace lumora {

inline constexpr size_t kBlockSize = 256;           // bytes of file data per block
inline constexpr size_t kDisplayActFrameSize = 16;  // block request, download end
inline constexpr size_t kBlockFrameSize = 274;      // 16 + 256 data + 2 CRC
inline constexpr char kActBlock = '0';              // display: block request; tool: block data
inline constexpr char kActFirmware = '1';           // tool: firmware header
inline constexpr char kActEnd = '9';                // display: download end with its CRC

// 02 07 27 27 27: start download; block requests follow.
Bytes StartDownloadFrame();
// 02 07 16 01: model query; the display answers its model name and 00h.
Bytes ModelQueryFrame();
// 02 07 05 00: format the display's storage; no answer.
Bytes FormatStorageFrame();
// 07 07 07 07: firmware wake; the display's loader answers "A".
Bytes FirmwareWakeFrame();
// 02 10, the item's flash address (4 bytes), its length (4 bytes).
Bytes ServiceSetupFrame(uint32_t flashAddress, uint32_t length);
// 02 07 04, baud as 4 bytes.
Bytes SpeedSwitchFrame(int32_t baud);
// 02 07 13, the 32-byte encrypted challenge.
Bytes DeviceCheckFrame(const Bytes& cipher);

// A complete ACT frame of the tool: header, field (4 bytes), data, CRC-16.
Bytes ActFrame(char kind, const Bytes& field, const Bytes& data);
// Block data answer: kind 0, the block's number as the 4-byte field (the
// request's field unchanged), data padded with 00h to 256 bytes; 274 bytes.
Bytes BlockDataFrame(uint32_t blockNo, const Bytes& data);
// Firmware header: kind 1, field = file length, data = the file's CRC (2 bytes).
Bytes FirmwareHeaderFrame(uint32_t fileLength, const Bytes& fileCrc);

// The bytes of block blockNo of file: up to 256, fewer at the end, none beyond.
Bytes FileBlock(std::string_view file, uint32_t blockNo);
// The blocks of a file of length bytes (the last one may be short).
size_t BlockCount(uint64_t length);
// value as 4 bytes, most significant first.
Bytes BigEndianBytes(uint32_t value);
// The 32-bit big-endian value of the 4 bytes at offset of frame.
uint32_t BigEndian32(const Bytes& frame, size_t offset);

}  // namespace lumora
