#include "transfer/reply_reassembly.h"

#include <algorithm>
#include <cctype>

#include "transfer/transfer_frames.h"

namespace lumora {

namespace {

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True when the 16 bytes at the front of buffer are a frame the tool handles.
bool FrameAtFront(const Bytes& buffer) {
  if (buffer.compare(0, 3, "ACT") != 0) return false;
  const char kind = buffer[4];
  if (kind != kActBlock && kind != kActEnd) return false;
  return IsHexDigit(buffer[8]) && IsHexDigit(buffer[9]) && IsHexDigit(buffer[10]);
}

}  // namespace

std::optional<Bytes> CutReplyFrame(Bytes& buffer) {
  while (buffer.size() >= kDisplayActFrameSize) {
    if (FrameAtFront(buffer)) {
      Bytes frame = buffer.substr(0, kDisplayActFrameSize);
      buffer.erase(0, kDisplayActFrameSize);
      return frame;
    }
    // Same result as dropping one byte at a time: skip to the next "ACT",
    // but keep the last 15 bytes, which may be the start of a frame.
    const size_t next = buffer.find("ACT", 1);
    const size_t keep = kDisplayActFrameSize - 1;
    const size_t drop = std::min(next == Bytes::npos ? buffer.size() : next, buffer.size() - keep);
    buffer.erase(0, drop);
  }
  return std::nullopt;
}

std::optional<ReplyFrame> DecodeReplyFrame(const Bytes& frame) {
  if (frame.size() < kDisplayActFrameSize) return std::nullopt;
  ReplyFrame decoded;
  if (frame[4] == kActBlock) {
    decoded.kind = ReplyFrame::Kind::kBlockRequest;
    decoded.block = BigEndian32(frame, 12);
  } else {
    decoded.kind = ReplyFrame::Kind::kDownloadEnd;
    decoded.crc = static_cast<uint16_t>(static_cast<uint8_t>(frame[14]) << 8 |
                                        static_cast<uint8_t>(frame[15]));
  }
  return decoded;
}

std::optional<ReplyFrame> CutReply(Bytes& buffer) {
  const std::optional<Bytes> frame = CutReplyFrame(buffer);
  if (!frame) return std::nullopt;
  return DecodeReplyFrame(*frame);
}

}  // namespace lumora
