/*
 * Builds the byte strings sent to the display and decodes its two kinds of answer, without
 * touching the port itself. The builders join a fixed command head to an optional tail through
 * Frame. Text passes through FirstTextBytes on the way, while a date stamp goes in at whatever
 * length its hex text gives.
 */
#include "display/display_frames.h"

#include <algorithm>
#include <initializer_list>

#include "common/hex.h"

namespace lumora {
namespace {

Bytes Frame(std::initializer_list<uint8_t> head, const Bytes& tail = {}) {
  return MakeBytes(head) + tail;
}

Bytes FirstTextBytes(const Bytes& text) { return text.substr(0, kMaxTextBytes); }

constexpr uint8_t kVersionAnswerLead = 0x02;
constexpr int kVersionOffset = 0x0E;

}  // namespace

Bytes FirmwareVersionQueryFrame() { return Frame({0x02, 0x0E}); }

Bytes InitializeFrame() { return Frame({0x1B, 0x40}); }

Bytes DateCheckFrame(const std::string& stamp) {
  return Frame({0x1B, 0xEF, 0x02, 0x00}, HexTextToBytes(stamp));
}

Bytes RestartFrame() { return Frame({0x02, 0x1D, 0xAA, 0x55}); }

Bytes ClearFrame() { return Frame({0x0C}); }

Bytes TextFrame(const Bytes& text) { return FirstTextBytes(text); }

Bytes TextAtFrame(int row, int column, const Bytes& text) {
  return Frame({0x1F, 0x24, static_cast<uint8_t>(column), static_cast<uint8_t>(row)},
               FirstTextBytes(text));
}

Bytes BrightnessFrame(uint8_t level) {
  // The type is spelled out because the bounds are int literals and deduction would fail beside a
  // uint8_t.
  return Frame({0x1F, 0x58, std::clamp<uint8_t>(level, 1, 4)});
}

Bytes InterCharFrame(uint8_t number, int numbering) {
  return numbering == kNumberingNew ? Frame({0x02, 0x05, number}) : Frame({0x1B, 0x52, number});
}

Bytes CodePageFrame(uint8_t number, int numbering) {
  return numbering == kNumberingNew ? Frame({0x02, 0x06, number}) : Frame({0x1B, 0x74, number});
}

std::optional<int> FirmwareVersionOfAnswer(const Bytes& answer) {
  if (answer.empty() || static_cast<uint8_t>(answer[0]) != kVersionAnswerLead) return std::nullopt;
  // Going through uint8_t keeps bytes from 80h up positive. Answer 02 2C gives 44 - 14 = 30.
  const int second = answer.size() > 1 ? static_cast<uint8_t>(answer[1]) : 0;
  return second - kVersionOffset;
}

std::string DateCheckAnswerHex(const Bytes& answer) { return BytesToHex(answer.substr(0, 1)); }

}  // namespace lumora
