// The display commands: screen, brightness, character sets, version, date
// check, restart and the basic-settings block.
#include <iterator>
#include <utility>

#include "common/crc16.h"
#include "sim/sim_device.h"

namespace lumora::sim {

namespace {

uint8_t ByteAt(const Bytes& frame, size_t i) { return static_cast<uint8_t>(frame[i]); }

// Positions of the basic-settings block.
constexpr size_t kBaudNoAt = 2;
constexpr size_t kCharNoAt = 4;
constexpr size_t kCodePageNoAt = 5;
constexpr size_t kWelcome1At = 7;
constexpr size_t kWelcome2At = 27;

// The display speeds by their settings-block number.
constexpr long kSpeedByNumber[] = {9600, 19200, 38400, 57600, 115200};

constexpr int kDefaultBrightness = 4;
constexpr uint8_t kVersionAnswer = 0x02;
constexpr uint8_t kWrongVersionAnswer = 0x03;
constexpr uint8_t kVersionOffset = 0x0E;

// The one-byte frames that clear the screen or move its cursor.
constexpr std::pair<FrameKind, void (Screen::*)()> kCursorFrames[] = {
    {FrameKind::kClear, &Screen::Clear},
    {FrameKind::kHome, &Screen::Home},
    {FrameKind::kLeft, &Screen::Left},
    {FrameKind::kRight, &Screen::Right},
    {FrameKind::kLineFeed, &Screen::LineFeed},
    {FrameKind::kCarriageReturn, &Screen::CarriageReturn}};

// A welcome line as the screen shows it: 00h bytes are blank cells.
Bytes WelcomeLine(const Bytes& block, size_t at) {
  Bytes line = at < block.size() ? block.substr(at, Screen::kColumns) : Bytes();
  for (char& c : line) {
    if (c == '\0') c = ' ';
  }
  return line;
}

}  // namespace

void SimDevice::Answer(const Bytes& data) {
  if (options_.silent) return;
  output_.push_back({data, {}});
}

void SimDevice::HandleText(const Bytes& frame, TimePoint now) {
  for (char c : frame) state_.screen.Put(c);
  settings_armed_ = false;
  RecordText(frame);
  text_open_ = true;
  last_rx_ = now;
  ScreenChanged();
}

void SimDevice::HandleFrame(FrameKind kind, const Bytes& frame) {
  Record(kind, frame);
  Screen& screen = state_.screen;
  for (const auto& [cursorKind, move] : kCursorFrames) {
    if (kind == cursorKind) {
      (screen.*move)();
      ScreenChanged();
      return;
    }
  }
  switch (kind) {
    case FrameKind::kPosition:
      screen.MoveTo(ByteAt(frame, 3), ByteAt(frame, 2));
      break;
    case FrameKind::kInitialize:
      screen.Clear();
      ApplyStoredSettings();
      break;
    case FrameKind::kBrightness: {
      const int level = ByteAt(frame, 2);
      if (level >= 1 && level <= 4) state_.brightness = level;
      break;
    }
    case FrameKind::kInterChar:
    case FrameKind::kCodePage:
      HandleCharacterSet(kind, frame);
      break;
    case FrameKind::kVersion: {
      if (Clock::now() < firmware_started_) break;  // still starting its new firmware
      const uint8_t lead = options_.wrong_version ? kWrongVersionAnswer : kVersionAnswer;
      Answer(Bytes{static_cast<char>(lead),
                   static_cast<char>(state_.firmware_version + kVersionOffset)});
      break;
    }
    case FrameKind::kDateCheck: {
      // The answer both sides agree on: the low byte of the CRC of the stamp.
      uint8_t answer = CRC16(frame.substr(4, 6)) & 0xFF;
      if (options_.wrong_date_check) answer = static_cast<uint8_t>(~answer);
      Answer(Bytes(1, static_cast<char>(answer)));
      break;
    }
    case FrameKind::kRestart:
      Restart();
      break;
    default:
      HandleTransferFrame(kind, frame);
      return;
  }
  ScreenChanged();
}

void SimDevice::HandleCharacterSet(FrameKind kind, const Bytes& frame) {
  const int number = ByteAt(frame, 2);
  state_.numbering = ByteAt(frame, 0) == 0x02 ? Numbering::kNew : Numbering::kOld;
  if (kind == FrameKind::kInterChar) {
    state_.interchar = number;
  } else {
    state_.codepage = number;
  }
}

void SimDevice::HandleSettingsBlock(const Bytes& block) {
  state_.settings_block = block;
  ApplyStoredSettings();
  // The new speed holds from now on: the tool follows with its own end.
  state_.baud = configured_baud_;
  Changed();
}

// The power-on state that the stored settings give: brightness, character
// set, code page and speed.
void SimDevice::ApplyStoredSettings() {
  state_.brightness = kDefaultBrightness;
  const Bytes& block = state_.settings_block;
  if (block.size() < kSettingsBlockLength) {
    state_.interchar = 0;
    state_.codepage = 0;
    state_.numbering = Numbering::kNone;
    return;
  }
  const uint8_t baudNo = ByteAt(block, kBaudNoAt);
  if (baudNo < std::size(kSpeedByNumber)) configured_baud_ = kSpeedByNumber[baudNo];
  state_.interchar = ByteAt(block, kCharNoAt);
  state_.codepage = ByteAt(block, kCodePageNoAt);
  state_.numbering = Numbering::kNew;
}

void SimDevice::Restart() {
  ++state_.restarts;
  ApplyStoredSettings();
  state_.baud = configured_baud_;
  state_.screen.Clear();
  state_.screen.SetLine(1, WelcomeLine(state_.settings_block, kWelcome1At));
  state_.screen.SetLine(2, WelcomeLine(state_.settings_block, kWelcome2At));
  setup_.reset();
  SetMode(Mode::kDisplay);
}

}  // namespace lumora::sim
