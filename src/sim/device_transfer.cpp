// The transfer side: model query, device check, speed switch, storage format,
// service setup, firmware wake and the block transfer that the display drives
// with its ACT frames.
#include <algorithm>

#include "common/crc16.h"
#include "sim/device_auth.h"
#include "sim/sim_device.h"

namespace lumora::sim {

namespace {

constexpr size_t kBlockSize = 256;
constexpr char kUpgradeReady = 'A';
// What --stray-bytes puts before an ACT frame: never the start of "ACT".
const Bytes kStrayBytes = "\x13\x11\xFE";
// The three header bytes of the device-check answer.
const Bytes kDeviceCheckHeader = "\x02\x07\x13";
// --reply-extra: what follows an answer; never a model name's 00h.
constexpr char kExtraReplyByte = 0x5A;
// --split-frames: the lengths of the first pieces; the rest is the last piece.
constexpr size_t kSplitPieces[] = {5, 5};
// --flood-after-switch: a piece of this many bytes, the next one once it has
// gone out and this pause has passed: far more than the tool's rounds of the
// firmware wake can drop (about 500 kB/s without --line-rate), and never more
// queued than one piece, however slowly the line takes it.
constexpr size_t kFloodPiece = 1024;
constexpr std::chrono::milliseconds kFloodPause{2};

uint32_t BigEndian32(const Bytes& data, size_t at) {
  uint32_t value = 0;
  // The cast keeps bytes from 80h up from being sign-extended over the higher bytes. 00 00 25 80
  // gives 9600.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(data[at + i]);
  return value;
}

Bytes BigEndianBytes(uint32_t value) {
  Bytes out(4, '\0');
  // Fills from the last byte backwards, taking the lowest eight bits each time: 258 becomes 00 00
  // 01 02.
  for (int i = 3; i >= 0; --i, value >>= 8) out[static_cast<size_t>(i)] = static_cast<char>(value);
  return out;
}

// "ACT=k,L=000," + field: the display's own frames carry no data and no CRC.
Bytes DisplayAct(char kind, const Bytes& field) { return Bytes("ACT=") + kind + ",L=000," + field; }

// The CRC at the end of a frame from the tool covers everything before it.
bool FrameCrcRight(const Bytes& frame) {
  const size_t body = frame.size() - 2;
  return CRC16Bytes(CRC16(frame.data(), body)) == frame.substr(body);
}

uint32_t BlockCount(uint32_t length) {
  // Rounds up, so 256 bytes are one block, 257 are two and 0 are none.
  return static_cast<uint32_t>((length + kBlockSize - 1) / kBlockSize);
}

}  // namespace

void SimDevice::AnswerTransfer(const Bytes& data, std::chrono::milliseconds extraDelay) {
  if (options_.silent || options_.silent_transfer || flooding_) return;
  const Bytes answer = data + Bytes(static_cast<size_t>(options_.reply_extra), kExtraReplyByte);
  const size_t first =
      std::min(answer.size(), static_cast<size_t>(options_.reply_split.value_or(answer.size())));
  output_.push_back(
      {answer.substr(0, first), std::chrono::milliseconds(options_.reply_delay_ms) + extraDelay});
  if (first < answer.size()) {
    output_.push_back({answer.substr(first), std::chrono::milliseconds(options_.reply_gap_ms)});
  }
}

void SimDevice::SendAct(const Bytes& frame) {
  if (options_.silent || options_.silent_transfer || flooding_) return;
  if (options_.stray_bytes) output_.push_back({kStrayBytes, {}});
  if (!options_.split_frames) {
    output_.push_back({frame, {}});
    return;
  }
  size_t at = 0;
  for (size_t piece : kSplitPieces) {
    output_.push_back(
        {frame.substr(at, piece), at == 0 ? std::chrono::milliseconds{} : kSplitPause});
    at += piece;
  }
  output_.push_back({frame.substr(at), kSplitPause});
}

void SimDevice::HandleTransferFrame(FrameKind kind, const Bytes& frame) {
  switch (kind) {
    case FrameKind::kModelQuery: {
      Bytes answer = options_.model;
      if (!options_.model_no_nul) answer += '\0';
      AnswerTransfer(answer);
      break;
    }
    case FrameKind::kDeviceCheck: {
      auto answer = AnswerChallenge(frame.substr(3), keys_);
      if (!answer) break;  // not our kind of tool: no answer
      if (options_.wrong_auth) (*answer)[0] = static_cast<char>(~(*answer)[0]);
      AnswerTransfer(kDeviceCheckHeader + *answer,
                     std::chrono::milliseconds(options_.check_delay_ms));
      break;
    }
    case FrameKind::kSpeedSwitch: {
      const uint32_t speed = BigEndian32(frame, 3);
      if (IsDisplaySpeed(speed)) state_.baud = speed;
      flooding_ = options_.flood_after_switch && state_.baud != configured_baud_;
      break;
    }
    case FrameKind::kFormat:
      state_.flash.clear();
      break;
    case FrameKind::kServiceSetup: {
      setup_ = Setup{BigEndian32(frame, 2), BigEndian32(frame, 6)};
      Bytes echo = frame;
      if (options_.wrong_echo) echo.back() = static_cast<char>(~echo.back());
      AnswerTransfer(echo);
      break;
    }
    case FrameKind::kStartDownload:
      if (setup_) StartItem(false, setup_->addr, setup_->length);
      setup_.reset();
      break;
    case FrameKind::kWake:
      SetMode(Mode::kUpgrade);
      AnswerTransfer(Bytes(1, kUpgradeReady));
      break;
    default:
      break;  // recorded, nothing to do
  }
  Changed();
}

void SimDevice::Flood(TimePoint now) {
  if (!flooding_ || unsent_ > 0 || now < next_flood_) return;
  output_.push_back({Bytes(kFloodPiece, static_cast<char>(*options_.flood_after_switch)), {}});
  next_flood_ = now + kFloodPause;
}

std::optional<TimePoint> SimDevice::FloodDeadline() const {
  // While a piece is on its way, NoteSent and the loop's next round follow.
  if (!flooding_ || unsent_ > 0) return std::nullopt;
  return next_flood_;
}

void SimDevice::HandleFirmwareHeader(const Bytes& frame, uint32_t length) {
  // The two data bytes are the CRC of the image. A refused header leaves the mode at upgrade, so
  // the tool can send it again.
  if (length != 2 || !FrameCrcRight(frame)) {
    Record(FrameKind::kBadBlock, frame);
    return;
  }
  Record(FrameKind::kFirmwareHeader, frame);
  StartItem(true, kFirmwareAddr, BigEndian32(frame, 12));
  // Stored after StartItem, which resets the whole progress record and would wipe an earlier
  // value.
  state_.download.announced_crc =
      static_cast<uint16_t>(static_cast<uint8_t>(frame[16]) << 8 | static_cast<uint8_t>(frame[17]));
}

void SimDevice::StartItem(bool firmware, uint32_t addr, uint32_t length) {
  SetMode(firmware ? Mode::kFirmware : Mode::kDownload);
  DownloadProgress& item = state_.download;
  item = DownloadProgress{};
  item.active = true;
  item.firmware = firmware;
  item.addr = addr;
  item.length = length;
  repeated_ = false;
  ++items_started_;
  if (options_.other_act_kind) SendAct(DisplayAct('5', BigEndianBytes(0)));
  if (length == 0) {
    FinishItem();
  } else if (options_.ask_block) {
    RequestBlock(static_cast<uint32_t>(*options_.ask_block));
  } else {
    RequestFrom(0);
  }
}

void SimDevice::RequestFrom(uint32_t next) {
  if (options_.skip_block && next == *options_.skip_block) ++next;
  if (next < BlockCount(state_.download.length) || options_.requests_past_end) {
    RequestBlock(next);
  } else if (options_.repeat_item_forever) {
    RequestBlock(0);
  } else {
    FinishItem();
  }
}

void SimDevice::RequestBlock(uint32_t block) {
  DownloadProgress& item = state_.download;
  item.next_block = block;
  Changed();
  if (options_.stall_after_blocks && ItemFaulty() &&
      item.requests >= *options_.stall_after_blocks) {
    return;
  }
  ++item.requests;
  SendAct(DisplayAct('0', BigEndianBytes(block)));
  if (options_.exit_after_blocks && item.requests >= *options_.exit_after_blocks) {
    exit_requested_ = true;
  }
}

void SimDevice::HandleBlock(const Bytes& frame, uint32_t length) {
  DownloadProgress& item = state_.download;
  const uint32_t block = BigEndian32(frame, 12);
  if (length != kBlockSize || !FrameCrcRight(frame) || block != item.next_block) {
    ++item.bad_blocks;
    Record(FrameKind::kBadBlock, frame);
    RequestBlock(item.next_block);
    return;
  }
  Record(FrameKind::kBlock, frame);
  ++item.blocks_taken;
  if (!item.first_block_at) item.first_block_at = last_rx_;
  item.last_block_at = last_rx_;
  // A block the item does not have (--ask-block, --requests-past-end) is
  // taken and thrown away.
  const size_t offset = static_cast<size_t>(block) * kBlockSize;
  if (offset < item.length) {
    const Bytes data = frame.substr(16, std::min<size_t>(kBlockSize, item.length - offset));
    if (item.data.size() < offset) item.data.resize(offset, '\0');  // a skipped block: 00h
    item.data.replace(offset, data.size(), data);
  }
  NextAfterBlock(block);
}

void SimDevice::NextAfterBlock(uint32_t block) {
  DownloadProgress& item = state_.download;
  const bool faulty = ItemFaulty();
  if (options_.reset_after_blocks && faulty && item.blocks_taken >= *options_.reset_after_blocks) {
    Restart();
  } else if (options_.end_early && faulty && item.blocks_taken >= *options_.end_early) {
    FinishItem();
  } else if (options_.repeat_block_forever && block == *options_.repeat_block_forever) {
    RequestBlock(block);
  } else if (options_.repeat_block && block == *options_.repeat_block && !repeated_) {
    repeated_ = true;
    RequestBlock(block);
  } else if (options_.ask_block && item.blocks_taken == 1) {
    RequestFrom(0);  // the stray first request came; now the item's own blocks
  } else {
    RequestFrom(block + 1);
  }
}

void SimDevice::FinishItem() {
  DownloadProgress& item = state_.download;
  // The display's buffer holds 00h where no block came (--skip-block,
  // --end-early): its CRC is that of the whole announced length, which
  // matches the file's by chance when the file holds 00h there.
  item.data.resize(item.length, '\0');
  const uint16_t crc = CRC16(item.data);
  const uint16_t reported = options_.wrong_crc && ItemFaulty() ? static_cast<uint16_t>(~crc) : crc;
  // The new item replaces whatever it overlaps.
  const uint64_t end = static_cast<uint64_t>(item.addr) + item.length;
  for (auto it = state_.flash.begin(); it != state_.flash.end();) {
    const uint64_t itemEnd = it->first + static_cast<uint64_t>(it->second.data.size());
    const bool overlaps = it->first < end && item.addr < itemEnd;
    it = overlaps || it->first == item.addr ? state_.flash.erase(it) : std::next(it);
  }
  state_.flash[item.addr] = FlashItem{
      item.data, crc, item.firmware, item.announced_crc, ++state_.flash_writes, MeanBlockGap(item)};
  ++state_.item_writes[item.addr];
  SendAct(DisplayAct('9', Bytes(2, '\0') + CRC16Bytes(reported)));
  SetMode(Mode::kDisplay);
  if (item.firmware && options_.firmware_brings) {
    state_.firmware_version = *options_.firmware_brings;
    firmware_started_ = Clock::now() + std::chrono::milliseconds(options_.firmware_start_ms);
  }
}

std::optional<double> SimDevice::MeanBlockGap(const DownloadProgress& item) {
  if (!item.first_block_at || item.blocks_taken < 2) return std::nullopt;
  return std::chrono::duration<double, std::milli>(item.last_block_at - *item.first_block_at)
             .count() /
         static_cast<double>(item.blocks_taken - 1);
}

bool SimDevice::ItemFaulty() const {
  return !options_.faulty_items || items_started_ <= *options_.faulty_items;
}

}  // namespace lumora::sim
