/*
 * Cuts one frame off the front of the received bytes and keeps no state between calls. ParseFrame
 * looks for the wake sequence, then for a command from the table, then for a run of text, and
 * takes whatever is left as a single ignored byte. The result is either a kind with a length or a
 * request for more bytes, on which the caller keeps its input and asks again once it has grown. A
 * complete result covers at least one byte, so a caller that removes it always moves forward.
 */
#include "sim/frame_parser.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

namespace lumora::sim {

namespace {

// Where char is signed, a byte from 80h up would be negative and fail the test for text; the cast
// avoids that.
uint8_t At(std::string_view data, size_t i) { return static_cast<uint8_t>(data[i]); }

// A default ParseResult has complete set to false.
ParseResult Need() { return {}; }
ParseResult Frame(FrameKind kind, size_t length) { return {true, kind, length}; }

// A frame of fixed length once its prefix is known.
ParseResult Fixed(std::string_view data, FrameKind kind, size_t length) {
  return data.size() >= length ? Frame(kind, length) : Need();
}

ParseResult ParseText(std::string_view data) {
  size_t n = 0;
  while (n < data.size() && At(data, n) >= 0x20) ++n;
  // Text never waits for more: a run that arrives in two parts gives two text frames.
  return Frame(FrameKind::kText, n);
}

ParseResult ParseWake(std::string_view data) {
  for (size_t i = 1; i < 4; ++i) {
    if (i >= data.size()) return Need();
    // Only the first bell is given up. After 07 07 41 the second one is looked at afresh in the
    // next call.
    if (At(data, i) != 0x07) return Frame(FrameKind::kIgnored, 1);  // a lone bell
  }
  return Frame(FrameKind::kWake, 4);
}

// The commands with a fixed length. A command is known by its opcode bytes;
// the bytes in check must follow, else the frame is a command the display
// does not know, as long as opcode and check together.
struct Command {
  std::string_view opcode;
  std::string_view check;
  FrameKind kind;
  // The whole frame, opcode and check included: a date check is 2 + 2 + 6 = 10 bytes.
  size_t length;
};

using namespace std::string_view_literals;

// The sv suffix keeps the length of each literal, so a 00h inside a check counts as a byte and
// does not end the string. A new opcode must not be the start of another, or the shorter one would
// always win.
constexpr Command kCommands[] = {
    {"\x0C"sv, ""sv, FrameKind::kClear, 1},
    {"\x0B"sv, ""sv, FrameKind::kHome, 1},
    {"\x08"sv, ""sv, FrameKind::kLeft, 1},
    {"\x09"sv, ""sv, FrameKind::kRight, 1},
    {"\x0A"sv, ""sv, FrameKind::kLineFeed, 1},
    {"\x0D"sv, ""sv, FrameKind::kCarriageReturn, 1},
    {"\x1B\x40"sv, ""sv, FrameKind::kInitialize, 2},
    {"\x1B\x52"sv, ""sv, FrameKind::kInterChar, 3},
    {"\x1B\x74"sv, ""sv, FrameKind::kCodePage, 3},
    {"\x1B\xEF"sv, "\x02\x00"sv, FrameKind::kDateCheck, 10},
    {"\x1F\x24"sv, ""sv, FrameKind::kPosition, 4},
    {"\x1F\x58"sv, ""sv, FrameKind::kBrightness, 3},
    {"\x02\x0E"sv, ""sv, FrameKind::kVersion, 2},
    {"\x02\x1D"sv, "\xAA\x55"sv, FrameKind::kRestart, 4},
    {"\x02\x05"sv, ""sv, FrameKind::kInterChar, 3},
    {"\x02\x06"sv, ""sv, FrameKind::kCodePage, 3},
    {"\x02\x10"sv, ""sv, FrameKind::kServiceSetup, 10},
    {"\x02\x07\x16"sv, "\x01"sv, FrameKind::kModelQuery, 4},
    {"\x02\x07\x13"sv, ""sv, FrameKind::kDeviceCheck, 35},
    {"\x02\x07\x04"sv, ""sv, FrameKind::kSpeedSwitch, 7},
    {"\x02\x07\x05"sv, "\x00"sv, FrameKind::kFormat, 4},
    {"\x02\x07\x27"sv, "\x27\x27"sv, FrameKind::kStartDownload, 5},
};

bool StartsWith(std::string_view data, std::string_view prefix, size_t length) {
  return data.substr(0, length) == prefix.substr(0, length);
}

// Matches the opcodes byte by byte (no opcode is the start of another), so a
// byte that no command has at its place ends an unknown command right there.
// nullopt when no command starts with the first byte.
std::optional<ParseResult> ParseCommand(std::string_view data) {
  // Each round looks at one byte more. For 02 07 99, several commands fit at depths 1 and 2 and
  // none at depth 3, so the result is an unknown command of three bytes.
  for (size_t depth = 1;; ++depth) {
    const Command* match = nullptr;
    bool any = false;
    for (const Command& c : kCommands) {
      if (!StartsWith(data, c.opcode, std::min(depth, c.opcode.size()))) continue;
      // A shorter opcode that fitted would have been returned at its own depth, so it must not
      // keep the search going.
      if (c.opcode.size() < depth) continue;
      any = true;
      if (c.opcode.size() == depth) match = &c;
    }
    if (!any) {
      if (depth == 1) return std::nullopt;
      return Frame(FrameKind::kUnknown, depth);
    }
    if (match != nullptr) {
      const size_t known = match->opcode.size() + match->check.size();
      // Waits for all check bytes before judging: 02 1D alone needs more, while 02 1D 00 00 is an
      // unknown command of four bytes.
      if (data.size() < known) return Need();
      if (data.substr(match->opcode.size(), match->check.size()) != match->check) {
        return Frame(FrameKind::kUnknown, known);
      }
      return Fixed(data, match->kind, match->length);
    }
    // So far the bytes are only the beginning of an opcode, such as a lone 1B, and the next byte
    // has to decide.
    if (data.size() <= depth) return Need();
  }
}

// The state file's name of each kind, in the order of FrameKind.
constexpr const char* kKindNames[] = {"text",
                                      "clear",
                                      "home",
                                      "left",
                                      "right",
                                      "line_feed",
                                      "carriage_return",
                                      "ignored",
                                      "wake",
                                      "initialize",
                                      "interchar",
                                      "codepage",
                                      "date_check",
                                      "position",
                                      "brightness",
                                      "version",
                                      "restart",
                                      "model_query",
                                      "device_check",
                                      "speed_switch",
                                      "format",
                                      "start_download",
                                      "service_setup",
                                      "unknown",
                                      "settings",
                                      "incomplete",
                                      "block",
                                      "bad_block",
                                      "firmware_header",
                                      "act_other"};
// Catches a kind added at the end without a name, but not two names in the wrong order. It relies
// on kActOther staying the last kind.
static_assert(std::size(kKindNames) == static_cast<size_t>(FrameKind::kActOther) + 1);

}  // namespace

const char* FrameKindName(FrameKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kKindNames) ? kKindNames[index] : "unknown";
}

ParseResult ParseFrame(std::string_view data) {
  // The bell is not in the command table, so without this test it would end up as an ignored byte
  // and a wake would never be seen.
  if (At(data, 0) == 0x07) return ParseWake(data);
  if (const auto command = ParseCommand(data)) return *command;
  if (At(data, 0) >= 0x20) return ParseText(data);
  // Taking one byte keeps a stray control byte from holding up the frames behind it.
  return Frame(FrameKind::kIgnored, 1);
}

}  // namespace lumora::sim
