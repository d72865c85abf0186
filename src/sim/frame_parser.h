#pragma once
// Recognises the frames that the display accepts outside a block transfer:
// the ESC/POS customer-display commands, its own 02h service commands, the
// transfer command frames and the firmware wake sequence. Bytes from 20h up
// are text. The 127-byte settings block (AAh ...) and the ACT frames of a
// block transfer depend on the display's mode and are cut out by the device.
#include <cstddef>
#include <string_view>

namespace lumora::sim {

enum class FrameKind {
  kText,
  kClear,           // 0C
  kHome,            // 0B
  kLeft,            // 08
  kRight,           // 09
  kLineFeed,        // 0A
  kCarriageReturn,  // 0D
  kIgnored,         // any other control byte, 00h included
  kWake,            // 07 07 07 07: firmware wake
  kInitialize,      // 1B 40
  kInterChar,       // 1B 52 n (old numbering) or 02 05 n (new)
  kCodePage,        // 1B 74 n (old numbering) or 02 06 n (new)
  kDateCheck,       // 1B EF 02 00 d1..d6
  kPosition,        // 1F 24 cc rr
  kBrightness,      // 1F 58 n
  kVersion,         // 02 0E
  kRestart,         // 02 1D AA 55
  kModelQuery,      // 02 07 16 01
  kDeviceCheck,     // 02 07 13 + 32 bytes of challenge
  kSpeedSwitch,     // 02 07 04 + 4 bytes of speed
  kFormat,          // 02 07 05 00
  kStartDownload,   // 02 07 27 27 27
  kServiceSetup,    // 02 10 + 4 bytes of address + 4 bytes of length
  kUnknown,         // a command prefix the display does not know
  kSettings,        // AA + 126 or more bytes, right after a date check
  kIncomplete,      // the start of a frame whose rest never came
  kBlock,           // ACT kind 0 from the tool, CRC right
  kBadBlock,        // ACT kind 0 from the tool, CRC or length wrong
  kFirmwareHeader,  // ACT kind 1 from the tool
  kActOther,        // an ACT frame the display does not expect
};

// The name of a kind as the state file shows it ("clear", "date_check", ...).
const char* FrameKindName(FrameKind kind);

struct ParseResult {
  bool complete = false;  // false: the frame needs more bytes
  FrameKind kind = FrameKind::kIgnored;
  size_t length = 0;  // bytes of the frame (or of the text run)
};

// Looks at the front of data, which is not empty.
ParseResult ParseFrame(std::string_view data);

}  // namespace lumora::sim
