// Download runs against the simulated display over its pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "common/crc16.h"
#include "common/hex.h"
#include "common/trace.h"
#include "download/flash_catalogue.h"
#include "download/font_store.h"
#include "fonts/font_images.h"
#include "sim_run.h"

namespace lumora {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kCp857Row = 8;

std::string CrcHex(const Bytes& data) { return BytesToHex(CRC16Bytes(CRC16(data))); }

TEST_F(SimRun, Cp850FontGoesIntoFlashAtItsAddress) {
  StartSim();
  const Bytes font = PatternFile(102400);
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("850_80x40.bin", font)));
  ASSERT_TRUE(host().RunUntilIdle());

  EXPECT_EQ(engine_->Outcome(), RunOutcome::kDone);
  EXPECT_EQ(host().log, (std::vector<LoggedLine>{{"CP850 [Succeed]", false}}));
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 1 / Failed 0]", 64}}));
  EXPECT_EQ(host().statusTexts,
            (std::vector<std::pair<std::string, std::string>>{{"Download CP850", "1 of  1"}}));
  // 400 blocks of a 102400-byte file: maximum 401, the last position 400.
  EXPECT_NE(std::find(host().calls.begin(), host().calls.end(), "ItemStarted(401)"),
            host().calls.end());
  EXPECT_EQ(host().progressCalls, 400);
  EXPECT_EQ(host().ReplyTimerInterval(), 1500);
  EXPECT_FALSE(host().busy);
  // The end is an event of its own, before "Done!"; the controls come back
  // after the user has read it.
  EXPECT_EQ(host().reports, (std::vector<RunReport>{{RunOutcome::kDone, 1, 0}}));
  EXPECT_EQ(std::vector<std::string>(host().calls.end() - 3, host().calls.end()),
            (std::vector<std::string>{"RunFinished", "ShowMessageBox", "BusyEnded"}));
  EXPECT_FALSE(ctx_.TransferPort) << "the port is released at the end";

  const auto item = WaitFlashItem("00032000");
  ASSERT_TRUE(item);
  EXPECT_EQ((*item)["len"], 102400);
  EXPECT_EQ((*item)["hex"], BytesToHex(font));
  ASSERT_TRUE(WaitDisplayBaud(kUserBaud));

  const json state = State();
  EXPECT_EQ(FramesOfKind(state, "service_setup"), std::vector<std::string>{"02100003200000019000"});
  EXPECT_EQ(FramesOfKind(state, "speed_switch"),
            (std::vector<std::string>{"0207040001C200", "02070400002580"}));
  const std::vector<std::string> blocks = FramesOfKind(state, "block");
  ASSERT_EQ(blocks.size(), 400u);
  for (size_t i : {size_t{0}, size_t{399}}) {
    const Bytes frame = HexToBytes(blocks[i]);
    ASSERT_EQ(frame.size(), 274u);
    EXPECT_EQ(frame.substr(272), CRC16Bytes(CRC16(frame.substr(0, 272)))) << "block " << i;
  }
  EXPECT_TRUE(FramesOfKind(state, "bad_block").empty());
}

// With the window's default pause of the receive watch.
TEST_F(SimRun, FirmwareTakesItsOwnPath) {
  StartSim();
  settings_.watch_pause_ms = 50;
  const Bytes firmware = PatternFile(3000, 9);
  ASSERT_TRUE(engine_->DownloadSingle(kFirmwareRow, WriteTestFile("firmware.bin", firmware)));
  ASSERT_TRUE(host().RunUntilIdle());

  EXPECT_EQ(engine_->Outcome(), RunOutcome::kDone);
  EXPECT_TRUE(host().log.empty()) << "no log line for the firmware";
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 1 / Failed 0]", 64}}));
  EXPECT_EQ(
      host().statusTexts,
      (std::vector<std::pair<std::string, std::string>>{{"Firmware Updating......", "1 of  1"}}));
  EXPECT_EQ(engine_->Run().DownCount, 0);
  const auto item = WaitFlashItem("firmware");
  ASSERT_TRUE(item);
  EXPECT_EQ((*item)["hex"], BytesToHex(firmware));
  EXPECT_EQ((*item)["announced_crc"], CrcHex(firmware));
  const json state = State();
  EXPECT_TRUE(FramesOfKind(state, "service_setup").empty());
  ASSERT_EQ(FramesOfKind(state, "firmware_header").size(), 1u);
  EXPECT_EQ(FramesOfKind(state, "firmware_header")[0].substr(24, 12),
            "00000BB8" + CrcHex(firmware));
}

// Unsupported rows get a red line and nothing on the wire; a picture row
// takes the chosen file at its own address.
TEST_F(SimRun, SeveralRowsWithUnsupportedOnes) {
  StartSim();
  const Bytes data = PatternFile(1000, 3);
  ASSERT_TRUE(engine_->DownloadRows({92, kCp850Row, 2, 77}, WriteTestFile("data.bin", data)));
  ASSERT_TRUE(host().RunUntilIdle());

  EXPECT_EQ(host().log, (std::vector<LoggedLine>{{"CP437_40x40 [Failed]:not suport", true},
                                                 {"CP850 [Succeed]", false},
                                                 {"big52gbk [Failed]:not suport", true}}));
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 2 / Failed 0]", 64}}));
  EXPECT_EQ(host().statusTexts,
            (std::vector<std::pair<std::string, std::string>>{{"Download CP850", "1 of  4"},
                                                              {"Download Logo_Start", "2 of  4"}}));
  for (const char* addr : {"00032000", "004FB000"}) {
    const auto item = WaitFlashItem(addr);
    ASSERT_TRUE(item) << addr;
    EXPECT_EQ((*item)["hex"], BytesToHex(data)) << addr;
  }
  EXPECT_EQ(FramesOfKind(State(), "service_setup"),
            (std::vector<std::string>{"021000032000000003E8", "0210004FB000000003E8"}));
}

// An empty file is a row without data: skipped silently; the run still ends
// properly.
TEST_F(SimRun, EmptyFileSendsNothing) {
  StartSim();
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("empty.bin", "")));
  ASSERT_TRUE(host().RunUntilIdle());
  EXPECT_TRUE(host().log.empty());
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 0 / Failed 0]", 64}}));
  EXPECT_TRUE(WaitFrameCount("speed_switch", 2)) << "both switches";
  EXPECT_TRUE(FramesOfKind(State(), "service_setup").empty());
  EXPECT_EQ(State()["baud"], kUserBaud);
}

// Regression: a file that could not be read was skipped silently and the run
// reported "Done!"; one longer than the room its item's flash address leaves
// before the next item overwrote that item. Both are refused before anything
// is sent.
TEST_F(SimRun, RegressionUnreadableFileEndedInDoneAndTooLongOneOverwroteTheNext) {
  StartSim();
  const std::string folder = sim_->TempDir();
  // The firmware had no limit, and was read only after the speed switch.
  const std::string firmware = WriteTestFile("firmware.bin", "");
  std::filesystem::resize_file(firmware, 16 * 1024 * 1024 + 1);  // sparse
  const struct {
    const char* name;
    int row;
    std::string path;
    std::string message;
  } cases[] = {
      {"missing", kCp850Row, folder + "/no-such-file.bin",
       "Cannot read " + folder + "/no-such-file.bin: no such file"},
      {"folder", kCp850Row, folder, "Cannot read " + folder + ": is a folder"},
      {"one byte over the room", kCp850Row, WriteTestFile("long.bin", PatternFile(102401)),
       "Cannot write CP850 from " + folder +
           "/long.bin: 102401 bytes, more than the 102400 bytes of room at 0x00032000 before "
           "the next item"},
      {"international set", 51, WriteTestFile("usa.bin", PatternFile(8193)),
       "Cannot write USA from " + folder +
           "/usa.bin: 8193 bytes, more than the 8192 bytes of room at 0x004C9000 before the "
           "next item"},
      {"firmware larger than the flash", 93, firmware,
       "Cannot write firmware from " + firmware +
           ": 16777217 bytes, more than the 16777216 bytes of the display's flash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewEngine();
    EXPECT_FALSE(engine_->DownloadSingle(c.row, c.path));
    EXPECT_EQ(host().messages, (std::vector<Message>{{c.message, 16}}));
    EXPECT_EQ(engine_->Outcome(), RunOutcome::kNone);
    EXPECT_FALSE(ctx_.TransferPort);
  }
  EXPECT_EQ(State()["frames"].size(), 0u) << "nothing reached the display";
}

// Regression: in a run of several rows a row without room overwrote the next
// item. It is logged in red, counted as failed and skipped; the next row is
// written.
TEST_F(SimRun, RegressionRowWithoutRoomOverwroteTheNextItemInARunOfSeveral) {
  StartSim();
  const Bytes data = PatternFile(9000, 4);  // more than USA's 8192, fits CP850
  ASSERT_TRUE(engine_->DownloadRows({kCp850Row, 51}, WriteTestFile("data.bin", data)));
  ASSERT_TRUE(host().RunUntilIdle());
  EXPECT_EQ(host().log, (std::vector<LoggedLine>{
                            {"CP850 [Succeed]", false},
                            {"USA [Failed]:9000 bytes, more than the 8192 bytes of room at "
                             "0x004C9000 before the next item",
                             true}}));
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 1 / Failed 1]", 64}}));
  EXPECT_EQ(FramesOfKind(State(), "service_setup"),
            std::vector<std::string>{"02100003200000002328"});
}

TEST_F(SimRun, CrcMismatchIsCountedAndTheRunGoesOn) {
  StartSim({"--wrong-crc"});
  ASSERT_TRUE(
      engine_->DownloadRows({kCp850Row, kCp852Row}, WriteTestFile("f.bin", PatternFile(700))));
  ASSERT_TRUE(host().RunUntilIdle());
  EXPECT_EQ(host().log, (std::vector<LoggedLine>{{"CP850 [Failed]:CRC check error", true},
                                                 {"CP852 [Failed]:CRC check error", true}}));
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 0 / Failed 2]", 64}}));
}

// The display's frames in pieces, behind stray bytes, a block asked for
// twice and a frame of another kind: the file still arrives whole.
TEST_F(SimRun, AwkwardReplyFramesStillDeliverTheFile) {
  const std::vector<std::vector<std::string>> faults = {
      {"--stray-bytes", "--split-frames"}, {"--repeat-block", "3", "--other-act-kind"}};
  for (const auto& args : faults) {
    StartSim(args);
    const Bytes data = PatternFile(5000, 5);
    ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", data)));
    ASSERT_TRUE(host().RunUntilIdle());
    EXPECT_EQ(host().messages, (std::vector<Message>{{"Done! [Succeed 1 / Failed 0]", 64}}))
        << args[0];
    const auto item = WaitFlashItem("00032000");
    ASSERT_TRUE(item);
    EXPECT_EQ((*item)["hex"], BytesToHex(data)) << args[0];
  }
}

// Regression: the font command set up its run apart from the others and
// kept the file of the single download before it.
TEST_F(SimRun, RegressionFontRunKeptTheFileOfTheDownloadBefore) {
  StartSim();
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(300))));
  ASSERT_TRUE(host().RunUntilIdle());

  ASSERT_TRUE(engine_->DownloadFonts({kCp850Row}));
  EXPECT_TRUE(engine_->Run().CharSetAll);
  EXPECT_EQ(engine_->Run().DownTotal, 1);
  EXPECT_EQ(engine_->Run().Statistics_S, 0);
  ASSERT_TRUE(host().RunUntilIdle());
  // The set written is the built-in image, not the file of the download before.
  EXPECT_EQ(host().items.back().itemBytes, static_cast<int64_t>(FontImageView("CP850").size()));
  EXPECT_EQ(engine_->Run().Statistics_S, 1);
}

TEST_F(SimRun, StalledDisplayTimesOutAndIsLeftAtTransferSpeed) {
  StartSim({"--stall-after-blocks", "5"});
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(102400))));
  ASSERT_TRUE(host().RunUntilIdle());

  EXPECT_EQ(engine_->Outcome(), RunOutcome::kTimedOut);
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Time Out!", 16}}));
  EXPECT_TRUE(host().log.empty());
  EXPECT_FALSE(host().busy);
  // The controls are back before "Time Out!" shows.
  EXPECT_EQ(host().reports, (std::vector<RunReport>{{RunOutcome::kTimedOut, 0, 0}}));
  EXPECT_EQ(std::vector<std::string>(host().calls.end() - 3, host().calls.end()),
            (std::vector<std::string>{"RunFinished", "BusyEnded", "ShowMessageBox"}));
  EXPECT_FALSE(ctx_.TransferPort);
  EXPECT_EQ(State()["baud"], 115200);
  EXPECT_EQ(FramesOfKind(State(), "speed_switch").size(), 1u);

  // The port is free again: the next run works (the display still listens
  // at 115200, so the tool is told that speed).
  ctx_.SelectedBaud = 115200;
  NewEngine();
  const OpResult formatted = engine_->FormatStorage();
  EXPECT_TRUE(formatted) << formatted.error;
}

// "Font Download" takes each font row's built-in image; a display that stops
// answering shows the report text in front of "Time Out!".
TEST_F(SimRun, AllFontsStartWithTheFirstBuiltInImage) {
  const Bytes cp437 = BuiltInFontImage("CP437");
  ASSERT_FALSE(cp437.empty()) << "a built-in image for row 1";
  StartSim({"--stall-after-blocks", "3"});
  ASSERT_TRUE(engine_->DownloadAllFonts());
  EXPECT_EQ(engine_->Run().DownTotal, 76);
  ASSERT_TRUE(host().RunUntilIdle());
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Download: \r\n\r\nTime Out!", 16}}));
  EXPECT_EQ(host().statusTexts,
            (std::vector<std::pair<std::string, std::string>>{{"Download CP437", "1 of  76"}}));
  ASSERT_TRUE(WaitFrameCount("service_setup", 1));
  EXPECT_EQ(FramesOfKind(State(), "service_setup")[0],
            "0210"
            "00000000" +
                IntToHexDigits(static_cast<uint32_t>(cp437.size()), 8));
}

// A stop asked for while the tool waits for the service setup's echo (the
// command line asks on Ctrl-C) ends the run as stopped, not as a failed
// set-up: the display is told to go back to its own speed, the port is
// closed and no message is shown; the item never starts.
TEST_F(SimRun, StopDuringTheServiceSetupEndsTheRunAsStopped) {
  StartSim();
  std::atomic<bool> stop{false};
  SetTraceSink([&stop](const std::string& line) {
    if (line.rfind("----> 0210", 0) == 0) stop = true;
  });
  ctx_.StopRequested = [&stop] { return stop.load(); };
  const RunStart start =
      engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(3000)));
  SetTraceSink(nullptr);
  ctx_.StopRequested = nullptr;
  EXPECT_TRUE(start) << "the preparation had finished";
  EXPECT_EQ(engine_->Outcome(), RunOutcome::kStopped);
  EXPECT_TRUE(host().messages.empty());
  EXPECT_FALSE(ctx_.TransferPort);
  EXPECT_TRUE(WaitDisplayBaud(kUserBaud));
  EXPECT_TRUE(FramesOfKind(State(), "start_download").empty());
}

// The service setup of the second of three rows gets no answer: the first
// row's line stays, the speed is restored, no "Done!" report.
TEST_F(SimRun, FailedServiceSetupAbortsTheRun) {
  StartSim();
  bool firstDone = false;
  host().onLog = [&](const LoggedLine&) { firstDone = true; };
  // Once the display has answered the model query before the second item,
  // it is frozen: the service setup that follows finds nothing.
  SetTraceSink([&](const std::string& line) {
    if (firstDone && line.rfind("<---- ", 0) == 0 && line.size() > 6 &&
        line.substr(line.size() - 2) == "00" && ::kill(sim_->Pid(), SIGSTOP) == 0) {
      firstDone = false;
    }
  });
  ASSERT_TRUE(engine_->DownloadRows({kCp850Row, kCp852Row, kCp857Row},
                                    WriteTestFile("f.bin", PatternFile(2000))));
  ASSERT_TRUE(host().RunUntilIdle());
  SetTraceSink(nullptr);
  ::kill(sim_->Pid(), SIGCONT);

  EXPECT_EQ(engine_->Outcome(), RunOutcome::kAborted);
  EXPECT_EQ(host().log, (std::vector<LoggedLine>{{"CP850 [Succeed]", false}}));
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Failed to read data", 16}}));
  EXPECT_EQ(host().reports, (std::vector<RunReport>{{RunOutcome::kAborted, 1, 0}}));
  EXPECT_FALSE(host().busy);
  EXPECT_FALSE(ctx_.TransferPort);
  EXPECT_TRUE(WaitDisplayBaud(kUserBaud)) << "switched back to the selected speed";
}

TEST_F(SimRun, FailedDeviceCheckStartsNothing) {
  StartSim({"--wrong-auth"});
  EXPECT_FALSE(engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(100))));
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Check failed !", 16}}));
  EXPECT_EQ(engine_->Outcome(), RunOutcome::kNone);
  EXPECT_FALSE(host().busy);
  EXPECT_FALSE(ctx_.TransferPort);
  EXPECT_TRUE(FramesOfKind(State(), "speed_switch").empty());
}

// 51 model queries answered with a name the tool does not know.
TEST_F(SimRun, UnknownModelStartsNothingAndReleasesThePort) {
  StartSim({"--model", "HV999-XX"});
  const RunStart start =
      engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(100)));
  EXPECT_FALSE(start);
  EXPECT_EQ(start.unknownModel, "HV999-XX");
  EXPECT_EQ(host().messages, (std::vector<Message>{{"Not found the devies!Unknown model !", 16}}));
  EXPECT_TRUE(host().calls == std::vector<std::string>{"ShowMessageBox"}) << "no run events";
  EXPECT_FALSE(ctx_.TransferPort);
  EXPECT_TRUE(WaitFrameCount("model_query", 51));
  EXPECT_TRUE(FramesOfKind(State(), "speed_switch").empty());
}

// The display vanishes in the middle of an item: the run ends at once with a
// message instead of waiting for the reply timer, and the port is released.
TEST_F(SimRun, PortThatDisappearsEndsTheRun) {
  StartSim({"--exit-after-blocks", "20"});
  settings_.reply_timeout_ms = 60000;
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(102400))));
  ASSERT_TRUE(host().RunUntilIdle(20s));

  EXPECT_EQ(engine_->Outcome(), RunOutcome::kPortLost);
  ASSERT_EQ(host().messages.size(), 1u);
  EXPECT_EQ(host().messages[0].flags, 16);
  EXPECT_NE(host().messages[0].text.find("serial port"), std::string::npos)
      << host().messages[0].text;
  EXPECT_EQ(host().log, (std::vector<LoggedLine>{{"CP850 [Failed]:serial port lost", true}}));
  EXPECT_FALSE(host().busy);
  EXPECT_FALSE(ctx_.TransferPort);

  // A new display on the same engine: the next run works.
  StartSim();
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("g.bin", PatternFile(600))));
  ASSERT_TRUE(host().RunUntilIdle());
  EXPECT_EQ(engine_->Outcome(), RunOutcome::kDone);
}

TEST_F(SimRun, FormatSendsOneFrameAtTheSelectedSpeed) {
  StartSim();
  ASSERT_TRUE(engine_->DownloadSingle(kCp850Row, WriteTestFile("f.bin", PatternFile(300))));
  ASSERT_TRUE(host().RunUntilIdle());
  ASSERT_TRUE(WaitFlashItem("00032000"));

  const OpResult formatted = engine_->FormatStorage();
  EXPECT_TRUE(formatted) << formatted.error;
  EXPECT_FALSE(ctx_.TransferPort);
  EXPECT_TRUE(sim_->WaitForState([](const json& s) { return s["flash"].empty(); }));
  ASSERT_TRUE(WaitFrameCount("format", 1));
  EXPECT_EQ(FramesOfKind(State(), "format"), std::vector<std::string>{"02070500"});
}

TEST_F(SimRun, CommandsRefuseAClosedOrMissingPort) {
  StartSim();
  ctx_.SelectedPort = "";
  const OpResult formatted = engine_->FormatStorage();
  EXPECT_FALSE(formatted);
  EXPECT_EQ(formatted.error, " Error opening serial port!");
  EXPECT_FALSE(engine_->DownloadSingle(kCp850Row, WriteTestFile("x.bin", PatternFile(100))));
  EXPECT_EQ(host().messages, (std::vector<Message>{{" Error opening serial port!", 16}}));
  EXPECT_FALSE(engine_->DownloadSingle(94, "x.bin"));
  EXPECT_EQ(host().messages.size(), 2u);
}

}  // namespace
}  // namespace lumora
