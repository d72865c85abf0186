#pragma once
// The display's command frames, byte for byte, and the reading of its answers.
// These builders only build; display_commands.cpp opens the port, writes,
// reads and closes.
//
// Frames (hex):
//   version query   02 0E                  answer 02 vv, version = vv - 0Eh
//   initialize      1B 40
//   date check      1B EF 02 00 d1..d6     answer: one check byte
//   restart         02 1D AA 55
//   clear           0C
//   text            t1..tn                 at most 40 bytes
//   text at         1F 24 cc rr t1..tn     column first, then row
//   brightness      1F 58 nn               nn 1..4
//   character set   02 05 nn (new) | 1B 52 nn (old)
//   code page       02 06 nn (new) | 1B 74 nn (old)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/bytes.h"

namespace lumora {

// Longest text the display takes in one frame; more is not sent.
inline constexpr size_t kMaxTextBytes = 40;
// Numbering selector of the character-set and code-page frames: 1 new
// (firmware 30 and later, service frames), any other value old (ESC/POS frames).
inline constexpr int kNumberingOld = 0;
inline constexpr int kNumberingNew = 1;

Bytes FirmwareVersionQueryFrame();
Bytes InitializeFrame();
// stamp: hex text, read tolerantly (separators skipped, a lone digit is a byte).
Bytes DateCheckFrame(const std::string& stamp);
Bytes RestartFrame();
Bytes ClearFrame();
// The first 40 bytes of text; an empty text gives an empty frame.
Bytes TextFrame(const Bytes& text);
// Row and column are 1-based and sent unchanged, the column byte first.
Bytes TextAtFrame(int row, int column, const Bytes& text);
// Level 0 is sent as 1, a level above 4 as 4.
Bytes BrightnessFrame(uint8_t level);
Bytes InterCharFrame(uint8_t number, int numbering);
Bytes CodePageFrame(uint8_t number, int numbering);

// The version in an answer to the version query: the second byte minus 14 (a
// missing second byte counts as 0) when the first byte is 02h; none otherwise.
std::optional<int> FirmwareVersionOfAnswer(const Bytes& answer);
// The first byte of a date-check answer as two upper-case hex digits; empty
// for an empty answer.
std::string DateCheckAnswerHex(const Bytes& answer);

}  // namespace lumora
