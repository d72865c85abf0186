#include "sim/frame_parser.h"

#include <cstdint>

namespace lumora::sim {

namespace {

uint8_t At(std::string_view data, size_t i) { return static_cast<uint8_t>(data[i]); }

ParseResult Need() { return {}; }
ParseResult Frame(FrameKind kind, size_t length) { return {true, kind, length}; }

// A frame of fixed length once its prefix is known.
ParseResult Fixed(std::string_view data, FrameKind kind, size_t length) {
  return data.size() >= length ? Frame(kind, length) : Need();
}

ParseResult ParseText(std::string_view data) {
  size_t n = 0;
  while (n < data.size() && At(data, n) >= 0x20) ++n;
  return Frame(FrameKind::kText, n);
}

ParseResult ParseWake(std::string_view data) {
  for (size_t i = 1; i < 4; ++i) {
    if (i >= data.size()) return Need();
    if (At(data, i) != 0x07) return Frame(FrameKind::kIgnored, 1);  // a lone bell
  }
  return Frame(FrameKind::kWake, 4);
}

ParseResult ParseEsc(std::string_view data) {
  if (data.size() < 2) return Need();
  switch (At(data, 1)) {
    case 0x40:
      return Frame(FrameKind::kInitialize, 2);
    case 0x52:
      return Fixed(data, FrameKind::kInterChar, 3);
    case 0x74:
      return Fixed(data, FrameKind::kCodePage, 3);
    case 0xEF:
      if (data.size() < 4) return Need();
      if (At(data, 2) == 0x02 && At(data, 3) == 0x00) return Fixed(data, FrameKind::kDateCheck, 10);
      return Frame(FrameKind::kUnknown, 4);
    default:
      return Frame(FrameKind::kUnknown, 2);
  }
}

ParseResult ParseUs(std::string_view data) {
  if (data.size() < 2) return Need();
  switch (At(data, 1)) {
    case 0x24:
      return Fixed(data, FrameKind::kPosition, 4);
    case 0x58:
      return Fixed(data, FrameKind::kBrightness, 3);
    default:
      return Frame(FrameKind::kUnknown, 2);
  }
}

// 02 07 xx: the transfer commands.
ParseResult ParseTransferCommand(std::string_view data) {
  if (data.size() < 3) return Need();
  switch (At(data, 2)) {
    case 0x16:
      if (data.size() < 4) return Need();
      return Frame(At(data, 3) == 0x01 ? FrameKind::kModelQuery : FrameKind::kUnknown, 4);
    case 0x13:
      return Fixed(data, FrameKind::kDeviceCheck, 35);
    case 0x04:
      return Fixed(data, FrameKind::kSpeedSwitch, 7);
    case 0x05:
      if (data.size() < 4) return Need();
      return Frame(At(data, 3) == 0x00 ? FrameKind::kFormat : FrameKind::kUnknown, 4);
    case 0x27:
      if (data.size() < 5) return Need();
      return Frame(At(data, 3) == 0x27 && At(data, 4) == 0x27 ? FrameKind::kStartDownload
                                                              : FrameKind::kUnknown,
                   5);
    default:
      return Frame(FrameKind::kUnknown, 3);
  }
}

ParseResult ParseService(std::string_view data) {
  if (data.size() < 2) return Need();
  switch (At(data, 1)) {
    case 0x0E:
      return Frame(FrameKind::kVersion, 2);
    case 0x1D:
      if (data.size() < 4) return Need();
      return Frame(
          At(data, 2) == 0xAA && At(data, 3) == 0x55 ? FrameKind::kRestart : FrameKind::kUnknown,
          4);
    case 0x05:
      return Fixed(data, FrameKind::kInterChar, 3);
    case 0x06:
      return Fixed(data, FrameKind::kCodePage, 3);
    case 0x07:
      return ParseTransferCommand(data);
    case 0x10:
      return Fixed(data, FrameKind::kServiceSetup, 10);
    default:
      return Frame(FrameKind::kUnknown, 2);
  }
}

}  // namespace

const char* FrameKindName(FrameKind kind) {
  switch (kind) {
    case FrameKind::kText:
      return "text";
    case FrameKind::kClear:
      return "clear";
    case FrameKind::kHome:
      return "home";
    case FrameKind::kLeft:
      return "left";
    case FrameKind::kRight:
      return "right";
    case FrameKind::kLineFeed:
      return "line_feed";
    case FrameKind::kCarriageReturn:
      return "carriage_return";
    case FrameKind::kIgnored:
      return "ignored";
    case FrameKind::kWake:
      return "wake";
    case FrameKind::kInitialize:
      return "initialize";
    case FrameKind::kInterChar:
      return "interchar";
    case FrameKind::kCodePage:
      return "codepage";
    case FrameKind::kDateCheck:
      return "date_check";
    case FrameKind::kPosition:
      return "position";
    case FrameKind::kBrightness:
      return "brightness";
    case FrameKind::kVersion:
      return "version";
    case FrameKind::kRestart:
      return "restart";
    case FrameKind::kModelQuery:
      return "model_query";
    case FrameKind::kDeviceCheck:
      return "device_check";
    case FrameKind::kSpeedSwitch:
      return "speed_switch";
    case FrameKind::kFormat:
      return "format";
    case FrameKind::kStartDownload:
      return "start_download";
    case FrameKind::kServiceSetup:
      return "service_setup";
    case FrameKind::kUnknown:
      return "unknown";
    case FrameKind::kSettings:
      return "settings";
    case FrameKind::kIncomplete:
      return "incomplete";
    case FrameKind::kBlock:
      return "block";
    case FrameKind::kBadBlock:
      return "bad_block";
    case FrameKind::kFirmwareHeader:
      return "firmware_header";
    case FrameKind::kActOther:
      return "act_other";
  }
  return "unknown";
}

ParseResult ParseFrame(std::string_view data) {
  switch (At(data, 0)) {
    case 0x0C:
      return Frame(FrameKind::kClear, 1);
    case 0x0B:
      return Frame(FrameKind::kHome, 1);
    case 0x08:
      return Frame(FrameKind::kLeft, 1);
    case 0x09:
      return Frame(FrameKind::kRight, 1);
    case 0x0A:
      return Frame(FrameKind::kLineFeed, 1);
    case 0x0D:
      return Frame(FrameKind::kCarriageReturn, 1);
    case 0x07:
      return ParseWake(data);
    case 0x1B:
      return ParseEsc(data);
    case 0x1F:
      return ParseUs(data);
    case 0x02:
      return ParseService(data);
    default:
      if (At(data, 0) >= 0x20) return ParseText(data);
      return Frame(FrameKind::kIgnored, 1);
  }
}

}  // namespace lumora::sim
