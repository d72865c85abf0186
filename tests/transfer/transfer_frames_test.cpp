/*
 * Pins the exact bytes of the frames that the transfer code builds and of the fields it reads. The
 * parameterised suite compares short command frames with their whole hex text. The separate tests
 * cut the longer block and firmware header frames apart by offset into ASCII text, binary fields,
 * data and CRC. The expected CRCs come from the same CRC16 helpers, so these tests settle where a
 * CRC lies and what it covers, not its algorithm.
 */
#include "transfer/transfer_frames.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "common/crc16.h"
#include "common/errors.h"
#include "common/hex.h"

namespace lumora {
namespace {

struct FrameCase {
  const char* name;
  Bytes frame;
  const char* hex;
};

class CommandFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(CommandFrames, HaveTheirBytes) { EXPECT_EQ(BytesToHex(GetParam().frame), GetParam().hex); }

// Numbers travel most significant byte first in four bytes: a length of 300 is 0000012C, 102400 is
// 00019000, and a speed of 115200 is 0001C200.
INSTANTIATE_TEST_SUITE_P(
    Transfer, CommandFrames,
    testing::Values(FrameCase{"ServiceSetup300BytesAt1A9000", ServiceSetupFrame(0x001A9000, 300),
                              "0210001A90000000012C"},
                    FrameCase{"ServiceSetupCp850", ServiceSetupFrame(0x00032000, 102400),
                              "02100003200000019000"},
                    FrameCase{"SpeedSwitch115200", SpeedSwitchFrame(115200), "0207040001C200"},
                    FrameCase{"SpeedSwitch9600", SpeedSwitchFrame(9600), "02070400002580"},
                    FrameCase{"StartDownload", StartDownloadFrame(), "0207272727"},
                    FrameCase{"ModelQuery", ModelQueryFrame(), "02071601"},
                    FrameCase{"Format", FormatStorageFrame(), "02070500"},
                    FrameCase{"FirmwareWake", FirmwareWakeFrame(), "07070707"},
                    FrameCase{
                        "DeviceCheck", DeviceCheckFrame(Bytes(32, '\xAB')),
                        "020713ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB"}),
    CaseName());

// A block frame is the 16-byte header with the request's field, 256 data
// bytes and the CRC of all 272 bytes before it.
TEST(TransferFrames, BlockOfAShortFileIsPaddedTo256BytesWithCrc) {
  Bytes file;
  // The bytes run from 1 to 100 and none is zero, so data cannot be mistaken for the zero padding
  // after it.
  for (int i = 0; i < 100; ++i) file += static_cast<char>(i + 1);
  const Bytes frame = BlockDataFrame(0, FileBlock(file, 0));

  ASSERT_EQ(frame.size(), kBlockFrameSize);
  // L gives the 100 bytes that came from the file, not the 256 that the frame carries.
  EXPECT_EQ(frame.substr(0, 12), "ACT=0,L=100,");
  EXPECT_EQ(BytesToHex(frame.substr(12, 4)), "00000000");
  EXPECT_EQ(frame.substr(16, 100), file);
  // Data starts at 16 and ends at 116; the 156 zeros fill it up to 272, where the CRC starts.
  EXPECT_EQ(frame.substr(116, 156), Bytes(156, '\0'));
  EXPECT_EQ(frame.substr(272), CRC16Bytes(CRC16(frame.substr(0, 272))));
}

TEST(TransferFrames, FileBlocksCoverTheFileAndNothingBeyond) {
  // 600 bytes make two full blocks and a third of 600 - 512 = 88.
  const Bytes file(600, 'x');
  EXPECT_EQ(FileBlock(file, 0).size(), 256u);
  EXPECT_EQ(FileBlock(file, 2).size(), 88u);  // the partial last block
  EXPECT_TRUE(FileBlock(file, 3).empty());
  EXPECT_TRUE(FileBlock(file, 0xFFFFFFFF).empty());  // no overflow of block x 256
  // Beyond the end the answer is 256 zero bytes.
  EXPECT_EQ(BlockDataFrame(3, FileBlock(file, 3)).substr(16, 256), Bytes(256, '\0'));
}

// The field is the block's number, most significant byte first: the
// request's four bytes as the display sent them.
TEST(TransferFrames, BlockFieldIsTheBlockNumberBigEndian) {
  EXPECT_EQ(BytesToHex(BlockDataFrame(0x01020304, {}).substr(12, 4)), "01020304");
  EXPECT_EQ(BytesToHex(BlockDataFrame(399, {}).substr(12, 4)), "0000018F");
}

TEST(TransferFrames, FirmwareHeaderCarriesLengthAndFileCrc) {
  // The file's CRC is handed in ready made, so any two recognisable bytes will do.
  const Bytes frame = FirmwareHeaderFrame(0x00012345, MakeBytes({0xBE, 0xEF}));
  ASSERT_EQ(frame.size(), 20u);
  // Twelve bytes of text, four of length and two of file CRC make the 18 bytes that the frame's
  // own CRC covers.
  EXPECT_EQ(BytesToHex(frame.substr(0, 18)), BytesToHex("ACT=1,L=002,") + "00012345BEEF");
  EXPECT_EQ(frame.substr(18), CRC16Bytes(CRC16(frame.substr(0, 18))));
}

TEST(TransferFrames, BigEndian32ReadsTheFieldOfARequest) {
  // 0x80 and 0xFF have their top bit set, so a reader that sign-extended its chars would fail
  // here.
  EXPECT_EQ(BigEndian32(Bytes("ACT=0,L=000,") + MakeBytes({0x80, 0x01, 0x02, 0xFF}), 12),
            0x800102FFu);
}

}  // namespace
}  // namespace lumora
