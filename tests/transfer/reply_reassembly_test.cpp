#include "transfer/reply_reassembly.h"

#include <gtest/gtest.h>

#include <vector>

#include "case_names.h"
#include "common/hex.h"

namespace lumora {
namespace {

Bytes Request(uint8_t block) { return Bytes("ACT=0,L=000,") + MakeBytes({0, 0, 0, block}); }
const Bytes kEnd = Bytes("ACT=9,L=000,") + MakeBytes({0, 0, 0x12, 0x34});

// Feeds pieces one after the other, as notifications would, and collects
// every frame cut after each piece.
std::vector<Bytes> Feed(Bytes& buffer, const std::vector<Bytes>& pieces) {
  std::vector<Bytes> frames;
  for (const Bytes& piece : pieces) {
    buffer += piece;
    while (auto frame = CutReplyFrame(buffer)) frames.push_back(*frame);
  }
  return frames;
}

struct ReassemblyCase {
  const char* name;
  std::vector<Bytes> pieces;
  std::vector<Bytes> frames;  // expected, in order
  Bytes left;                 // expected to wait in the buffer
};

class Reassembly : public testing::TestWithParam<ReassemblyCase> {};

TEST_P(Reassembly, CutsFramesInOrder) {
  Bytes buffer;
  const std::vector<Bytes> frames = Feed(buffer, GetParam().pieces);
  ASSERT_EQ(frames.size(), GetParam().frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(BytesToHex(frames[i]), BytesToHex(GetParam().frames[i])) << "frame " << i;
  }
  EXPECT_EQ(BytesToHex(buffer), BytesToHex(GetParam().left));
}

const Bytes kOtherKind = Bytes("ACT=5,L=000,") + MakeBytes({0, 0, 0, 0});
const Bytes kNonHexLength = Bytes("ACT=0,L=0G0,") + MakeBytes({0, 0, 0, 0});
const Bytes kNonDigitKind = Bytes("ACT=X,L=000,") + MakeBytes({0, 0, 0, 0});

INSTANTIATE_TEST_SUITE_P(
    Transfer, Reassembly,
    testing::Values(
        ReassemblyCase{"PiecesOf5And5And6",
                       {Request(7).substr(0, 5), Request(7).substr(5, 5), Request(7).substr(10)},
                       {Request(7)},
                       ""},
        ReassemblyCase{"StrayBytesBeforeAFrame",
                       {MakeBytes({0x13, 0x11, 0xFE}) + Request(1)},
                       {Request(1)},
                       ""},
        ReassemblyCase{
            "TwoFramesTogether", {Request(1) + Request(2)}, {Request(1), Request(2)}, ""},
        ReassemblyCase{"FrameSplitAcrossReads",
                       {Request(1) + kEnd.substr(0, 9), kEnd.substr(9)},
                       {Request(1), kEnd},
                       ""},
        // Frames the tool does not handle, and broken headers, are dropped
        // byte by byte; the frame after them still gets through.
        ReassemblyCase{"OtherKindIsSkipped", {kOtherKind + Request(3)}, {Request(3)}, ""},
        ReassemblyCase{"NonHexLengthIsSkipped", {kNonHexLength + kEnd}, {kEnd}, ""},
        ReassemblyCase{"NonDigitKindIsSkipped", {kNonDigitKind + Request(4)}, {Request(4)}, ""},
        // Fewer than 16 bytes wait for more, stray or not.
        ReassemblyCase{"ShortStrayWaits", {MakeBytes({0x41, 0x43})}, {}, MakeBytes({0x41, 0x43})},
        ReassemblyCase{"TailOfStrayKeptWhenItMayStartAFrame",
                       {Bytes(20, '\x55') + Request(9).substr(0, 6)},
                       {},
                       Bytes(9, '\x55') + Request(9).substr(0, 6)}),
    CaseName());

// A long run of stray bytes is dropped up to the next frame in one pass.
TEST(Reassembly, LongStrayRunIsDropped) {
  Bytes buffer = Bytes(5000, 'A') + Request(5);
  const auto frame = CutReplyFrame(buffer);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(*frame, Request(5));
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace lumora
