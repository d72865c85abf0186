// libFuzzer target for the reassembly of the display's reply frames: any byte
// stream, cut into reads at points the input picks. Every frame found is a
// whole frame the tool handles; after each read at most 15 bytes wait in the
// buffer (it cannot grow without bound); and the frames found and the bytes
// left do not depend on how the stream was cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "transfer/reply_reassembly.h"

namespace {

using namespace lumora;
using fuzz::Check;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Feeds the reads one after the other, as the receive notifications do, and
// cuts every frame that is complete after each.
std::vector<Bytes> Feed(const std::vector<Bytes>& reads, Bytes& buffer) {
  std::vector<Bytes> frames;
  for (const Bytes& read : reads) {
    buffer += read;
    while (auto frame = CutReplyFrame(buffer)) {
      Check(frame->size() == 16 && frame->compare(0, 3, "ACT") == 0, "a whole ACT frame");
      Check((*frame)[4] == '0' || (*frame)[4] == '9', "a kind the tool handles");
      Check(IsHexDigit((*frame)[8]) && IsHexDigit((*frame)[9]) && IsHexDigit((*frame)[10]),
            "a length field of hex digits");
      frames.push_back(*frame);
    }
    Check(buffer.size() < 16, "fewer than 16 bytes wait for more");
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte says how many cut lengths follow; the rest is the stream.
  const size_t cuts = std::min<size_t>(data[0] % 17, size - 1);
  const Bytes stream = fuzz::AsBytes(data + 1 + cuts, size - 1 - cuts);
  std::vector<Bytes> reads;
  size_t at = 0;
  for (size_t i = 0; i < cuts && at < stream.size(); ++i) {
    const size_t length = data[1 + i];
    reads.push_back(stream.substr(at, length));
    at += std::min(length, stream.size() - at);
  }
  reads.push_back(stream.substr(std::min(at, stream.size())));
  // The same stream one byte at a time, and in one piece.
  std::vector<Bytes> single;
  for (char c : stream) single.push_back(Bytes(1, c));

  Bytes cutLeft, byteLeft, wholeLeft;
  const std::vector<Bytes> cutFrames = Feed(reads, cutLeft);
  const std::vector<Bytes> byteFrames = Feed(single, byteLeft);
  const std::vector<Bytes> wholeFrames = Feed({stream}, wholeLeft);
  Check(cutFrames == wholeFrames && byteFrames == wholeFrames, "the same frames however cut");
  Check(cutLeft == wholeLeft && byteLeft == wholeLeft, "the same bytes left however cut");
  return 0;
}
