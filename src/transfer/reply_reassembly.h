#pragma once
// Reassembly of the display's ACT frames from the bytes read off the transfer
// port. The display sends two kinds, both 16 bytes: block requests (kind 0)
// and the download end (kind 9).
#include <cstdint>
#include <optional>

#include "common/bytes.h"

namespace lumora {

// Cuts the first complete display frame from the front of buffer and returns
// it. Bytes that cannot begin one are dropped one at a time: anything not led
// by "ACT", a kind that is not a digit, a length field that is not three hex
// digits, and frames of a kind other than 0 and 9. With fewer than 16 bytes
// left, they wait at the front for more (nullopt).
std::optional<Bytes> CutReplyFrame(Bytes& buffer);

// A display frame, decoded once: what it asks for or reports, as numbers.
struct ReplyFrame {
  enum class Kind {
    kBlockRequest,  // "ACT=0": send block `block` (field, offsets 12-15)
    kDownloadEnd,   // "ACT=9": the item is over; `crc` (offsets 14-15) is the display's
  };
  Kind kind = Kind::kBlockRequest;
  uint32_t block = 0;
  uint16_t crc = 0;
  bool operator==(const ReplyFrame&) const = default;
};

// The frame CutReplyFrame cut, decoded; nullopt for anything shorter.
std::optional<ReplyFrame> DecodeReplyFrame(const Bytes& frame);
// CutReplyFrame and DecodeReplyFrame in one.
std::optional<ReplyFrame> CutReply(Bytes& buffer);

}  // namespace lumora
