// The display's faults of the block transfer: endless requests, a request for
// a block the item does not have, a download end before every block came,
// and a restart in the middle of an item.
#include <gtest/gtest.h>

#include <optional>

#include "case_names.h"
#include "common/crc16.h"
#include "sim_fixture.h"
#include "transfer_fixture.h"

namespace lumora::simtest {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

Bytes ItemFile(size_t length) {
  Bytes file(length, '\0');
  for (size_t i = 0; i < length; ++i) file[i] = static_cast<char>(i * 11 + i / 256 + 1);
  return file;
}

// file with the blocks in zeroed as 00h: what the display holds when they
// never came.
Bytes WithZeroBlocks(Bytes file, const std::vector<size_t>& zeroed) {
  for (size_t block : zeroed) {
    const size_t at = block * 256;
    const size_t count = std::min<size_t>(256, file.size() - at);
    file.replace(at, count, count, '\0');
  }
  return file;
}

struct BlockFaultCase {
  const char* name;
  std::vector<std::string> args;
  size_t length;
  std::vector<uint32_t> requests;  // the first ones, for a display that never ends
  // Blocks that never came, for the CRC of the download end; none: no end.
  std::optional<std::vector<size_t>> unsent;
};

class BlockFaultTest : public testing::TestWithParam<BlockFaultCase> {};

TEST_P(BlockFaultTest, RequestsAndEndsAsTold) {
  const BlockFaultCase& c = GetParam();
  SimLine display(c.args);
  const Bytes file = ItemFile(c.length);
  StartItem(display, 0x00032000, file.size());
  const Served served =
      ServeItem(display, file, {}, milliseconds(1500), c.unsent ? SIZE_MAX : c.requests.size());
  EXPECT_EQ(served.requests, c.requests);
  if (!c.unsent) {
    EXPECT_TRUE(served.end.empty());
    // Still asking: the next request comes, and no end.
    const Bytes next = display.Line().Read(16, milliseconds(1500));
    EXPECT_EQ(next.substr(0, 12), "ACT=0,L=000,") << Hex(next);
    return;
  }
  const Bytes held = WithZeroBlocks(file, *c.unsent);
  EXPECT_EQ(Hex(served.end), Hex("ACT=9,L=000," + Bytes(2, '\0') + CRC16Bytes(CRC16(held))));
  EXPECT_TRUE(display.Sim().WaitForState([&](const json& s) {
    return s["flash"].size() == 1 && s["flash"][0]["len"] == c.length &&
           s["flash"][0]["crc"] == Hex(CRC16Bytes(CRC16(held)));
  }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFaultTest,
    testing::Values(
        BlockFaultCase{"RepeatBlockForever",
                       {"--repeat-block-forever", "1"},
                       768,
                       {0, 1, 1, 1, 1, 1, 1, 1},
                       std::nullopt},
        BlockFaultCase{
            "RequestsPastEnd", {"--requests-past-end"}, 512, {0, 1, 2, 3, 4, 5}, std::nullopt},
        BlockFaultCase{
            "RepeatItemForever", {"--repeat-item-forever"}, 512, {0, 1, 0, 1, 0}, std::nullopt},
        BlockFaultCase{"AskBlockFarAway",
                       {"--ask-block", "4277076"},
                       512,
                       {4277076, 0, 1},
                       std::vector<size_t>{}},
        BlockFaultCase{
            "AskBlockJustPastTheEnd", {"--ask-block", "2"}, 512, {2, 0, 1}, std::vector<size_t>{}},
        BlockFaultCase{"SkipBlock", {"--skip-block", "1"}, 768, {0, 2}, std::vector<size_t>{1}},
        BlockFaultCase{"SkipLastBlock", {"--skip-block", "2"}, 700, {0, 1}, std::vector<size_t>{2}},
        BlockFaultCase{"EndEarly", {"--end-early", "1"}, 1024, {0}, std::vector<size_t>{1, 2, 3}}),
    CaseName());

// The display restarts in the middle of an item: it stops listening at the
// transfer speed and answers at its own again.
TEST(BlockFaults, ResetAfterBlocksComesBackAtItsOwnSpeed) {
  SimLine display({"--reset-after-blocks", "2"});
  display.SendTaken(H("02 07 04 00 01 C2 00"));
  display.Line().SetSpeed(115200);
  const Bytes file = ItemFile(1024);
  StartItem(display, 0x00032000, file.size());
  const Served served = ServeItem(display, file, {}, milliseconds(1000));
  EXPECT_EQ(served.requests, (std::vector<uint32_t>{0, 1}));
  EXPECT_TRUE(served.end.empty());
  json state;
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["restarts"] == 1; },
                                         seconds(3), &state));
  EXPECT_EQ(state["baud"], 9600);
  EXPECT_EQ(state["mode"], "display");
  EXPECT_TRUE(state["flash"].empty()) << "the item was dropped";

  const Bytes query = H("02 07 16 01");
  display.Line().Send(query);
  EXPECT_EQ(Hex(display.Line().ReadQuiet(milliseconds(300))), "") << "not at 115200";
  display.Line().SetSpeed(9600);
  EXPECT_EQ(display.Ask(query, 9), Bytes("HV520-MK", 9));
}

}  // namespace
}  // namespace lumora::simtest
