#pragma once
// Reassembly of the display's ACT frames from the bytes read off the transfer
// port. The display sends two kinds, both 16 bytes: block requests (kind 0)
// and the download end (kind 9).
#include <optional>

#include "common/bytes.h"

namespace lumora {

// Cuts the first complete display frame from the front of buffer and returns
// it. Bytes that cannot begin one are dropped one at a time: anything not led
// by "ACT", a kind that is not a digit, a length field that is not three hex
// digits, and frames of a kind other than 0 and 9. With fewer than 16 bytes
// left, they wait at the front for more (nullopt).
std::optional<Bytes> CutReplyFrame(Bytes& buffer);

}  // namespace lumora
