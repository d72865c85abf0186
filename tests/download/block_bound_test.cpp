// What the display asks for during an item is bounded, and an item succeeds
// only when its CRC matched and every block was sent: runs against displays
// that ask for ever, for blocks the file does not have, end an item early or
// restart in the middle of it.
#include <gtest/gtest.h>

#include "common/hex.h"
#include "download/flash_catalogue.h"
#include "sim_run.h"

namespace lumora {
namespace {

using nlohmann::json;

constexpr size_t kSixteenBlocks = 4096;

// Block frames the tool sent during the run.
size_t BlocksSent(const json& state) {
  size_t sent = 0;
  for (const json& frame : state["frames"]) sent += frame["kind"] == "block";
  return sent;
}

// Regression: every request was answered, for a block far beyond the file or
// the same one for ever, and the run never ended ("100% 4096/4096" on the
// progress line). Each item ends as failed with what the display asked for;
// the run goes on with the next and ends with its report.
TEST_F(SimRun, RegressionEndlessOrImpossibleRequestsNeverEndedTheRun) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string reason;
    size_t blocksPerItem;  // block frames sent for each item
  } cases[] = {
      {"a block the file does not have",
       {"--ask-block", "4277076"},
       "the display asked for block 4277076, but the item has blocks 0 to 15 only",
       0},
      {"requests past the last block",
       {"--requests-past-end"},
       "the display asked for block 16, but the item has blocks 0 to 15 only",
       16},
      {"the same block for ever",
       {"--repeat-block-forever", "3"},
       "the display asked for block 3 more than 16 times",
       3 + 16},
      {"the whole item again and again",
       {"--repeat-item-forever"},
       "the display asked for block 0 after 64 requests for the item's 16 blocks",
       64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartSim(c.args);
    ASSERT_TRUE(engine_->DownloadRows({kCp850Row, kCp852Row},
                                      WriteTestFile("f.bin", PatternFile(kSixteenBlocks))));
    ASSERT_TRUE(host().RunUntilIdle());

    EXPECT_EQ(engine_->Outcome(), RunOutcome::kDone);
    EXPECT_EQ(host().log, (std::vector<LoggedLine>{{"CP850 [Failed]:" + c.reason, true},
                                                   {"CP852 [Failed]:" + c.reason, true}}));
    EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 0 / Failed 2]", 64}}));
    EXPECT_EQ(host().reports, (std::vector<RunReport>{{RunOutcome::kDone, 0, 2}}));
    EXPECT_FALSE(host().progressPastMax);
    EXPECT_TRUE(WaitDisplayBaud(kUserBaud)) << "switched back at the run's end";
    EXPECT_TRUE(WaitFrameCount("service_setup", 2)) << "the second item was started";
    EXPECT_EQ(BlocksSent(State()), 2 * c.blocksPerItem);
  }
}

// A file whose blocks after the first hold 00h: a display that leaves them
// out and reports the CRC of a buffer that starts empty matches by chance.
Bytes FileWithEmptyTail() {
  Bytes file = PatternFile(256);
  file.resize(kSixteenBlocks, '\0');
  return file;
}

// Regression: a download end whose CRC matched was a success although the
// display had asked for block 0 only, or never for the last block.
TEST_F(SimRun, RegressionMatchingCrcAfterBlocksNeverSentWasASuccess) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int row;
    std::string line;
  } cases[] = {
      {"block 0 only",
       {"--end-early", "1"},
       kCp850Row,
       "CP850 [Failed]:the display ended the item before block 1 was sent (1 of 16 blocks sent)"},
      {"never the last block",
       {"--end-early", "15"},
       kCp850Row,
       "CP850 [Failed]:the display ended the item before block 15 was sent (15 of 16 blocks "
       "sent)"},
      {"one in the middle",
       {"--skip-block", "7"},
       kCp850Row,
       "CP850 [Failed]:the display ended the item before block 7 was sent (15 of 16 blocks "
       "sent)"},
      {"the firmware, block 0 only",
       {"--end-early", "1"},
       kFirmwareRow,
       "firmware [Failed]:the display ended the item before block 1 was sent (1 of 16 blocks "
       "sent)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartSim(c.args);
    ASSERT_TRUE(engine_->DownloadSingle(c.row, WriteTestFile("f.bin", FileWithEmptyTail())));
    ASSERT_TRUE(host().RunUntilIdle());

    EXPECT_EQ(host().log, (std::vector<LoggedLine>{{c.line, true}}));
    EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 0 / Failed 1]", 64}}));
    EXPECT_EQ(host().reports, (std::vector<RunReport>{{RunOutcome::kDone, 0, 1}}));
    // The display did report the file's own CRC.
    const auto item = WaitFlashItem(c.row == kFirmwareRow ? "firmware" : "00032000");
    ASSERT_TRUE(item);
    EXPECT_EQ((*item)["hex"], BytesToHex(FileWithEmptyTail()));
  }
}

// The display restarts in the middle of an item: it no longer answers at the
// transfer speed, so the run times out with nothing counted; the display is
// back at its own speed.
TEST_F(SimRun, DisplayThatRestartsMidItemTimesOutWithNothingCounted) {
  StartSim({"--reset-after-blocks", "3"});
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(10240))));
  ASSERT_TRUE(host().RunUntilIdle());

  EXPECT_EQ(engine_->Outcome(), RunOutcome::kTimedOut);
  EXPECT_EQ(host().reports, (std::vector<RunReport>{{RunOutcome::kTimedOut, 0, 0}}));
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Time Out!", 16}}));
  EXPECT_TRUE(host().log.empty());
  const json state = State();
  EXPECT_EQ(state["restarts"], 1);
  EXPECT_EQ(state["baud"], kUserBaud);
  EXPECT_TRUE(state["flash"].empty());
}

}  // namespace
}  // namespace lumora
