// Cutting the display's input into frames according to its mode.
#include <algorithm>
#include <string_view>

#include "common/hex.h"
#include "sim/sim_device.h"

namespace lumora::sim {

namespace {

// Gathers the line's bytes in one buffer and cuts them into frames, where the current mode decides
// what counts as a frame. Arriving bytes go through Receive to Process, which loops until the
// buffer is empty or its front needs more bytes. Handlers may change the mode, so each round tests
// it afresh. Deadline tells when a pause matters; Tick then tries again and drops what stays
// incomplete. The remaining methods keep the traffic records, byte counts and line state.
constexpr std::string_view kActPrefix = "ACT=";
constexpr size_t kActHeader = 16;  // "ACT=k,L=xxx," + 4-byte field
constexpr uint8_t kSettingsStart = 0xAA;

// Compares as many bytes as have come, so a lone "AC" still counts as a possible ACT frame and is
// waited for.
bool StartsLikeAct(const Bytes& data) {
  const size_t n = std::min(data.size(), kActPrefix.size());
  return data.compare(0, n, kActPrefix.substr(0, n)) == 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// L of an ACT header, or -1 when the header is malformed.
int ActLength(const Bytes& header) {
  // Reads up to index 11, so the caller must have the whole header first.
  const bool digitKind = header[4] >= '0' && header[4] <= '9';
  if (!digitKind || header.compare(5, 3, ",L=") != 0 || header[11] != ',') return -1;
  int length = 0;
  for (size_t i = 8; i < 11; ++i) {
    const int digit = HexDigit(header[i]);
    if (digit < 0) return -1;
    // The three digits are hexadecimal: "100" gives 1 * 256 = 256, a full block, and the largest
    // length is 4095.
    length = length * 16 + digit;
  }
  return length;
}

}  // namespace

SimDevice::SimDevice(const SimOptions& options, const ToolSettings& keys)
    : options_(options), keys_(keys), configured_baud_(options.baud) {
  state_.baud = options.baud;
  state_.firmware_version = options.firmware_version;
  state_.model = options.model;
}

void SimDevice::Receive(const Bytes& data, TimePoint now) {
  if (data.empty()) return;
  // Must compare with the previous arrival, so it comes before last_rx_ is overwritten.
  if (now - last_rx_ > kTextGap) text_open_ = false;
  last_rx_ = now;
  if (options_.traffic) state_.rx_hex += BytesToHex(data);
  // Counted before Process runs, since a speed switch in these bytes changes state_.baud.
  state_.wire[state_.baud].rx += static_cast<long>(data.size());
  pending_ += data;
  Changed();
  Process(now);
}

// Takes just a count: the bytes themselves are not kept. Whatever was pending is recorded as
// incomplete, and a transfer under way ends with the return to display mode.
void SimDevice::ReceiveGarbage(size_t count, TimePoint now) {
  if (count == 0) return;
  state_.garbage_bytes += static_cast<long>(count);
  DropPending(now);
  settings_armed_ = false;
  text_open_ = false;
  SetMode(Mode::kDisplay);
  Changed();
}

void SimDevice::Tick(TimePoint now) {
  Flood(now);
  if (pending_.empty()) return;
  const auto deadline = Deadline();
  // The deadline may be the flood's, earlier than the frame's, hence the separate check of the gap
  // below.
  if (!deadline || now < *deadline) return;
  Process(now);
  // Whatever still waits is the start of a frame whose rest never came.
  if (now - last_rx_ >= kIncompleteGap) DropPending(now);
}

std::optional<TimePoint> SimDevice::Deadline() const {
  if (pending_.empty()) return FloodDeadline();
  const bool blockReady = settings_armed_ && mode_ == Mode::kDisplay &&
                          static_cast<uint8_t>(pending_[0]) == kSettingsStart &&
                          pending_.size() >= kSettingsBlockLength;
  const TimePoint frameDue =
      last_rx_ + (blockReady ? std::chrono::milliseconds(kSettingsGap) : kIncompleteGap);
  const std::optional<TimePoint> flood = FloodDeadline();
  return flood ? std::min(*flood, frameDue) : frameDue;
}

void SimDevice::DropPending(TimePoint) {
  if (pending_.empty()) return;
  Record(FrameKind::kIncomplete, pending_);
  pending_.clear();
}

void SimDevice::Process(TimePoint now) {
  while (!pending_.empty()) {
    if (mode_ != Mode::kDisplay) {
      const ActStep step = TakeActFrame();
      if (step == ActStep::kTaken) continue;
      if (step == ActStep::kNeedMore) return;
      // More wake sequences may come while the loader waits for its header;
      // anything else means the tool has left the transfer.
      const bool wakeAgain = mode_ == Mode::kUpgrade && pending_[0] == 0x07;
      // The bytes stay in the buffer and are parsed below as display input in this same round.
      if (!wakeAgain) SetMode(Mode::kDisplay);
    }
    if (settings_armed_ && static_cast<uint8_t>(pending_[0]) == kSettingsStart) {
      if (!TakeSettingsBlock(now)) return;
      continue;
    }
    const ParseResult parsed = ParseFrame(pending_);
    if (!parsed.complete) return;
    const Bytes frame = pending_.substr(0, parsed.length);
    pending_.erase(0, parsed.length);
    if (parsed.kind == FrameKind::kText) {
      HandleText(frame, now);
    } else {
      text_open_ = false;
      // A date check arms the settings block for what follows directly; any other frame disarms
      // it, and AAh is then parsed as ordinary input.
      settings_armed_ = parsed.kind == FrameKind::kDateCheck;
      HandleFrame(parsed.kind, frame);
    }
  }
}

// False means wait: the bytes stay pending, and Tick asks again after the pause.
bool SimDevice::TakeSettingsBlock(TimePoint now) {
  if (pending_.size() < kSettingsBlockLength) return false;
  // A block padded with 00h ends at its 127th byte; only a longer one, whose
  // welcome texts fill the padding, runs on to a pause in the line.
  const bool padded = pending_[kSettingsBlockLength - 1] == '\0';
  if (!padded && now - last_rx_ < kSettingsGap) return false;
  // With 130 bytes pending, a padded block takes 127 and leaves 3 for the next frame; an unpadded
  // one takes all 130.
  const Bytes block = padded ? pending_.substr(0, kSettingsBlockLength) : pending_;
  pending_.erase(0, block.size());
  settings_armed_ = false;
  text_open_ = false;
  Record(FrameKind::kSettings, block);
  HandleSettingsBlock(block);
  return true;
}

SimDevice::ActStep SimDevice::TakeActFrame() {
  if (!StartsLikeAct(pending_)) return ActStep::kNotAct;
  if (pending_.size() < kActHeader) return ActStep::kNeedMore;
  const int length = ActLength(pending_);
  if (length < 0) return ActStep::kNotAct;
  // Header, data and a two-byte CRC: a 256-byte block makes 16 + 256 + 2 = 274 bytes.
  const size_t total = kActHeader + static_cast<size_t>(length) + 2;
  if (pending_.size() < total) return ActStep::kNeedMore;
  const Bytes frame = pending_.substr(0, total);
  pending_.erase(0, total);
  const char kind = frame[4];
  if (kind == '0' && (mode_ == Mode::kDownload || mode_ == Mode::kFirmware)) {
    HandleBlock(frame, static_cast<uint32_t>(length));
  } else if (kind == '1' && mode_ == Mode::kUpgrade) {
    HandleFirmwareHeader(frame, static_cast<uint32_t>(length));
  } else {
    // Well formed but not expected in this mode: it is consumed and recorded, with no answer.
    Record(FrameKind::kActOther, frame);
  }
  return ActStep::kTaken;
}

void SimDevice::SetMode(Mode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  switch (mode) {
    case Mode::kDisplay:
      state_.mode = "display";
      break;
    case Mode::kUpgrade:
      state_.mode = "upgrade";
      break;
    case Mode::kDownload:
    case Mode::kFirmware:
      state_.mode = "download";
      break;
  }
  // Clears the flag alone, so the counters and data of the last transfer stay readable until
  // StartItem resets them.
  if (mode == Mode::kDisplay) state_.download.active = false;
  Changed();
}

void SimDevice::Record(FrameKind kind, const Bytes& frame) {
  if (options_.traffic) state_.frames.push_back({kind, frame});
  Changed();
}

void SimDevice::RecordText(const Bytes& text) {
  if (!options_.traffic) return;
  // The kind is checked too, because Tick can record an incomplete frame without closing the text
  // run.
  if (text_open_ && !state_.frames.empty() && state_.frames.back().kind == FrameKind::kText) {
    state_.frames.back().bytes += text;
  } else {
    state_.frames.push_back({FrameKind::kText, text});
  }
}

std::vector<Outgoing> SimDevice::TakeOutput() {
  std::vector<Outgoing> out;
  out.swap(output_);
  // Bytes handed out count as unsent until NoteSent reports them; Flood queues no new piece before
  // the count is back to zero.
  for (const Outgoing& piece : out) unsent_ += piece.data.size();
  return out;
}

void SimDevice::NoteSent(const char* data, size_t count) {
  // The min keeps the unsigned count from wrapping: 3 unsent and 5 reported gives 0.
  unsent_ -= std::min(unsent_, count);
  if (options_.traffic) state_.tx_hex += BufferToHex(data, count);
  state_.wire[state_.baud].tx += static_cast<long>(count);
  Changed();
}

// Takes the numbers since the last call, not totals, as they are added up here.
void SimDevice::NoteOpenClose(long opens, long closes) {
  if (opens == 0 && closes == 0) return;
  state_.tty_opens += opens;
  state_.tty_closes += closes;
  Changed();
}

void SimDevice::NoteLineSettings(long baud, bool eightNOne) {
  if (state_.tty_baud == baud && state_.tty_eight_n_one == eightNOne) return;
  state_.tty_baud = baud;
  state_.tty_eight_n_one = eightNOne;
  Changed();
}

}  // namespace lumora::sim
