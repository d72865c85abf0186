// lumora-cli's flash, fonts, format and catalogue --flash, run as a program
// against lumora-sim.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "common/hex.h"
#include "fonts/font_images.h"
#include "pty_number_hold.h"
#include "sim_process.h"
#include "sim_run.h"
#include "tool_paths.h"

namespace lumora {
namespace {

using clitest::CliResult;
using nlohmann::json;

class CliTransfer : public testing::Test {
 protected:
  void StartSim(std::vector<std::string> args = {}) {
    args.push_back("--state-bytes");
    sim_ = std::make_unique<SimProcess>(args);
    config_ = sim_->TempDir() + "/tool.json";
    std::ofstream(config_) << R"({"watch_pause_ms": 0, "reply_timeout_ms": 1500})";
  }
  CliResult Run(std::vector<std::string> args) {
    std::vector<std::string> all = {"--port", sim_->PortPath(), "--config", config_};
    all.insert(all.end(), args.begin(), args.end());
    return clitest::RunCli(all, sim_->TempDir(), std::chrono::seconds(60));
  }
  std::string WriteFile(const std::string& name, const Bytes& data) {
    const std::string path = sim_->TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
  }
  // Waits (the simulator's state follows shortly) until it has count frames
  // of kind.
  bool WaitFrames(const std::string& kind, size_t count) {
    return sim_->WaitForState([&](const json& s) {
      size_t n = 0;
      for (const json& f : s["frames"]) n += f["kind"] == kind;
      return n == count;
    });
  }

  // The line every transfer command ends with, for a display back at 9600.
  std::string Standing() const {
    return "lumora-cli: The display on " + sim_->PortPath() +
           " answers at 9600 baud, firmware version 30.\n";
  }

  std::unique_ptr<SimProcess> sim_;
  std::string config_;
};

TEST_F(CliTransfer, FlashByNameWritesTheFileAndReportsProgress) {
  StartSim();
  const Bytes data = PatternFile(10240);
  const CliResult r = Run({"flash", "cp850", WriteFile("f.bin", data), "--force"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "lumora-cli: CP850 [Succeed]\n" + Standing());
  // Not a terminal: plain progress lines, no carriage returns.
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_NE(r.out.find("Download CP850  1 of  1  50%  5376/10240 bytes  "), std::string::npos)
      << r.out;
  // The item's throughput when it ends, and the run's total before the report.
  const size_t wrote = r.out.find("wrote 10240 bytes in ");
  const size_t total = r.out.find("total: wrote 10240 bytes in 1 item in ");
  const size_t done = r.out.find("Done! [Succeed 1 / Failed 0]");
  EXPECT_TRUE(wrote < total && total < done) << r.out;
  EXPECT_NE(r.out.find("Done! [Succeed 1 / Failed 0]\n"), std::string::npos) << r.out;
  ASSERT_TRUE(sim_->WaitForState([&](const json& s) {
    return !s["flash"].empty() && s["flash"][0]["hex"] == BytesToHex(data);
  }));
  EXPECT_EQ(sim_->State()["flash"][0]["addr"], "00032000");
}

TEST_F(CliTransfer, FlashRow93UpdatesTheFirmware) {
  StartSim();
  const CliResult r = Run({"--yes", "flash", "93", WriteFile("fw.bin", PatternFile(700, 4))});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Firmware Updating......  1 of  1"), std::string::npos) << r.out;
  EXPECT_TRUE(WaitFrames("firmware_header", 1));
}

// The firmware is written only on a Yes (--yes without a terminal); a font
// file of another size than its set's only with --force. Refused: nothing
// reaches the display.
TEST_F(CliTransfer, FirmwareAsksAndAFontOfTheWrongSizeNeedsForce) {
  StartSim();
  const std::string firmware = WriteFile("fw.bin", PatternFile(700, 4));
  const std::string mini = WriteFile("mini.bin", PatternFile(36864, 2));
  const std::string large = WriteFile("large.bin", PatternFile(102400, 3));
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // a part of stderr
  } refused[] = {
      {"firmware without --yes",
       {"flash", "93", firmware},
       1,
       "Are you sure you want to write the firmware " + firmware +
           " (700 bytes) to the display on " + sim_->PortPath() +
           "? [y/N] no (not a terminal; --yes answers yes)\nlumora-cli: Nothing was sent.\n"},
      {"mini set for a large row",
       {"flash", "CP850", mini},
       1,
       "CP850 is a font set of 102400 bytes; the file holds 36864 bytes (--force writes it "
       "anyway)"},
      {"large set for a mini row",
       {"flash", "mini_CP850", large},
       1,
       "mini_CP850 is a font set of 36864 bytes; the file holds 102400 bytes"},
  };
  for (const auto& c : refused) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
  }
  EXPECT_EQ(sim_->State()["frames"].size(), 0u) << "nothing reached the display";

  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* addr;
  } written[] = {
      {"a large set of its size", {"flash", "CP850", large}, "00032000"},
      {"a mini set, forced", {"flash", "CP850", mini, "--force"}, "00032000"},
      {"firmware with --yes", {"--yes", "flash", "firmware", firmware}, "firmware"},
  };
  for (const auto& c : written) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
  }
  EXPECT_TRUE(WaitFrames("firmware_header", 1));
}

TEST_F(CliTransfer, FailedItemGivesAMarkedLineAndExitCode1) {
  StartSim({"--wrong-crc"});
  const CliResult r = Run({"flash", "6", WriteFile("f.bin", PatternFile(600)), "--force"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "lumora-cli: FAILED CP850 [Failed]:CRC check error\n" + Standing());
  EXPECT_NE(r.out.find("Done! [Succeed 0 / Failed 1]"), std::string::npos) << r.out;
}

TEST_F(CliTransfer, StalledDisplayEndsWithTimeOut) {
  StartSim({"--stall-after-blocks", "2"});
  const CliResult r = Run({"flash", "CP850", WriteFile("f.bin", PatternFile(10240)), "--force"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Time Out!"), std::string::npos) << r.err;
}

// Regression: a display that asked for a block the file does not have, or
// for the same block for ever, kept the command running (its progress line
// at "100% 4096/4096"); one that ended the firmware after block 0 with a
// matching CRC got "Done! [Succeed 1 / Failed 0]" and exit 0, and the item
// "wrote 4096 bytes" after 256 had gone. Each item is a failed one, with its
// reason on the item log, the bytes it wrote, and the command ends.
TEST_F(CliTransfer, RegressionEndlessRequestsAndUnsentBlocksFailTheItem) {
  Bytes emptyTail = PatternFile(256);
  emptyTail.resize(4096, '\0');
  const struct {
    std::vector<std::string> simArgs;
    const char* item;
    std::string err;       // the end of stderr
    std::string progress;  // the last progress line's share and bytes
    std::string wrote;     // what the item wrote, "" when nothing
  } cases[] = {
      {{"--ask-block", "4277076"},
       "CP850",
       "lumora-cli: FAILED CP850 [Failed]:the display asked for block 4277076, but the item "
       "has blocks 0 to 15 only\n",
       "  0%  0/4096 bytes  ",
       ""},
      {{"--repeat-block-forever", "0"},
       "CP850",
       "lumora-cli: FAILED CP850 [Failed]:the display asked for block 0 more than 16 times\n",
       "  5%  256/4096 bytes  ",
       "wrote 256 bytes in "},
      {{"--end-early", "1"},
       "firmware",
       "lumora-cli: FAILED firmware [Failed]:the display ended the item before block 1 was "
       "sent (1 of 16 blocks sent)\n",
       "  5%  256/4096 bytes  ",
       "wrote 256 bytes in "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.simArgs[0]);
    StartSim(c.simArgs);
    const CliResult r = Run({"--yes", "flash", c.item, WriteFile("f.bin", emptyTail), "--force"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string end = c.err + Standing();
    ASSERT_GE(r.err.size(), end.size());
    EXPECT_EQ(r.err.substr(r.err.size() - end.size()), end);
    EXPECT_NE(r.out.find("Done! [Succeed 0 / Failed 1]\n"), std::string::npos) << r.out;
    const size_t last = r.out.rfind("1 of  1");
    ASSERT_NE(last, std::string::npos) << r.out;
    EXPECT_EQ(r.out.compare(last + 7, c.progress.size(), c.progress), 0) << r.out;
    EXPECT_EQ(r.out.find("4096/4096"), std::string::npos) << r.out;
    // What went to the display, not the file's length.
    EXPECT_EQ(r.out.find("wrote 4096 bytes"), std::string::npos) << r.out;
    if (!c.wrote.empty()) {
      EXPECT_NE(r.out.find(c.wrote), std::string::npos) << r.out;
    }
  }
}

// A settings file whose watch pause outlasts the reply timer stalls a paced
// run; --fast sets the pause to 0 for the run, whatever the file says.
TEST_F(CliTransfer, FastOverridesTheWatchPauseOfTheSettingsFile) {
  struct Case {
    bool fast;
    int exitCode;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.fast ? "--fast" : "paced");
    StartSim();
    std::ofstream(config_) << R"({"watch_pause_ms": 10000, "reply_timeout_ms": 1500})";
    std::vector<std::string> args = {"flash", "6", WriteFile("f.bin", PatternFile(2560)),
                                     "--force"};
    if (c.fast) args.push_back("--fast");
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err.find("Time Out!") != std::string::npos, !c.fast) << r.err;
  }
}

// Wrong arguments are refused before anything reaches the display.
TEST_F(CliTransfer, BadItemsAndFilesAreRefusedUpFront) {
  StartSim();
  const std::string good = WriteFile("f.bin", PatternFile(100));
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {{"flash", "nosuch", good}, 2, "unknown item \"nosuch\""},
      {{"flash", "94", good}, 2, "unknown item \"94\""},
      {{"flash", "CP437_40x40", good}, 1, "the display does not take it"},
      {{"flash", "6", sim_->TempDir() + "/missing.bin"}, 1, "no such file"},
      {{"flash", "6", WriteFile("empty.bin", "")}, 1, "the file is empty"},
      {{"flash", "6", sim_->TempDir()}, 1, ": is a folder"},
      {{"flash", "USA", WriteFile("big.bin", PatternFile(8193))},
       1,
       "Cannot write USA from " + sim_->TempDir() +
           "/big.bin: 8193 bytes, more than the 8192 bytes of room at 0x004C9000"},
      {{"format"}, 1, "Nothing was sent."},
  };
  for (const auto& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(sim_->State()["frames"].size(), 0u) << "nothing reached the display";
}

TEST_F(CliTransfer, FormatWithYesEmptiesTheStorage) {
  StartSim();
  ASSERT_EQ(Run({"flash", "6", WriteFile("f.bin", PatternFile(300)), "--force"}).exitCode, 0);
  const CliResult r = Run({"format", "--yes"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "lumora-cli: Format command sent.\n");
  EXPECT_TRUE(sim_->WaitForState([](const json& s) { return s["flash"].empty(); }));
  EXPECT_TRUE(WaitFrames("format", 1));
}

// Two sets of different sizes: the run's share at the start of the second is
// the first's part of all the run's bytes, not of one item's or of the count.
TEST_F(CliTransfer, FontsOnlyWritesTheChosenSetsWithTheWholeRunsProgress) {
  StartSim();
  const Bytes big = FontImage("CP850");
  const Bytes mini = FontImage("mini_CP437");
  ASSERT_NE(big.size(), mini.size());
  const CliResult r = Run({"fonts", "--only", "mini_cp437", "CP850"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "lumora-cli: CP850 [Succeed]\nlumora-cli: mini_CP437 [Succeed]\n" + Standing());
  const std::string secondStarts = "Download mini_CP437  2 of  2  0%  0/" +
                                   std::to_string(mini.size()) + " bytes  0.0 kB/s  run " +
                                   std::to_string(big.size() * 100 / (big.size() + mini.size())) +
                                   "%  ";
  EXPECT_NE(r.out.find(secondStarts), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Download CP850  1 of  2  0%  0/" + std::to_string(big.size()) +
                       " bytes  0.0 kB/s  run 0%  "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("run 100%"), std::string::npos) << r.out;
  json state;
  ASSERT_TRUE(sim_->WaitForState([](const json& s) { return s["flash"].size() == 2; },
                                 std::chrono::seconds(5), &state))
      << state["flash"].dump();
  EXPECT_EQ(state["flash"][0]["hex"], BytesToHex(big));
  EXPECT_EQ(state["flash"][1]["hex"], BytesToHex(mini));
}

// On a terminal of any width from 40 columns the progress line is redrawn in
// place and never wraps: fields are left out, the least important first (a
// 120-column terminal once got 126-136 characters a line, which flooded it).
TEST_F(CliTransfer, ProgressLineFitsTheTerminalsWidth) {
  StartSim();
  const struct {
    int columns;
    std::vector<std::string> shown;    // parts of the last line drawn
    std::vector<std::string> leftOut;  // parts none of its lines carries
  } cases[] = {
      {120, {"Download mini_CP850  2 of  2  [#", "bytes", "kB/s", "run 100%"}, {}},
      {80, {"Download mini_CP850  2 of  2  [#", "run 100%"}, {" bytes"}},
      {40, {"Download mini_CP850  "}, {" bytes", "kB/s", "[", " of "}},
  };
  for (const auto& c : cases) {
    const std::string command = "stty cols " + std::to_string(c.columns) + " rows 24; " + kCliPath +
                                " --port " + sim_->PortPath() + " --config " + config_ +
                                " fonts --only mini_CP437 mini_CP850";
    const CliResult r = clitest::RunProgram({"script", "-qec", command, "/dev/null"}, {},
                                            sim_->TempDir(), std::chrono::seconds(60));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Each drawing starts with a carriage return and ends by clearing the
    // rest of the line; what lies between must fit.
    std::vector<std::string> drawn;
    for (size_t at = r.out.find('\r'); at != std::string::npos; at = r.out.find('\r', at + 1)) {
      const size_t end = r.out.find("\033[K", at);
      if (end == std::string::npos || r.out.find_first_of("\r\n", at + 1) < end) continue;
      drawn.push_back(r.out.substr(at + 1, end - at - 1));
    }
    ASSERT_GT(drawn.size(), 2u) << c.columns << ": " << r.out;
    for (const std::string& line : drawn) {
      EXPECT_LT(line.size(), static_cast<size_t>(c.columns)) << line;
      for (const std::string& part : c.leftOut) {
        EXPECT_EQ(line.find(part), std::string::npos) << c.columns << ": " << line;
      }
    }
    for (const std::string& part : c.shown) {
      EXPECT_NE(drawn.back().find(part), std::string::npos) << c.columns << ": " << drawn.back();
    }
  }
}

TEST_F(CliTransfer, FontsOnlyRefusesAnUnknownSetAndNamesTheBuiltInOnes) {
  StartSim();
  for (const char* name : {"nosuch", "CP437_40x40", "firmware"}) {
    const CliResult r = Run({"fonts", "--only", "CP850", name});
    EXPECT_EQ(r.exitCode, 2) << name;
    EXPECT_NE(r.err.find(std::string("unknown font set \"") + name +
                         "\": the built-in sets are CP437, CP737, "),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(sim_->State()["frames"].size(), 0u) << "nothing reached the display";
}

// Each --port gets the command at once; a display that vanishes in the middle
// fails its own run only, and the exit code says that one failed.
TEST_F(CliTransfer, SeveralPortsRunAtOnceAndAFailureStopsOnlyItsOwn) {
  StartSim();
  SimProcess vanishing({"--exit-after-blocks", "3"});
  const PtyNumberHold holdVanishing(vanishing.PortPath());
  const std::string good = sim_->PortPath();
  const std::string bad = vanishing.PortPath();
  const Bytes data = PatternFile(10240);
  const CliResult r = clitest::RunCli({"--port", good, "--port", bad, "--config", config_, "flash",
                                       "6", WriteFile("f.bin", data), "--force"},
                                      sim_->TempDir(), std::chrono::seconds(60));
  EXPECT_EQ(r.exitCode, 1) << r.err;

  json state;
  EXPECT_TRUE(
      sim_->WaitForState([](const json& s) { return s["flash"].size() == 1 && s["baud"] == 9600; },
                         std::chrono::seconds(5), &state))
      << state["flash"].dump();
  EXPECT_EQ(state["flash"][0]["hex"], BytesToHex(data));
  // Every line names its port first; both ports showed their progress.
  for (const std::string& port : {good, bad}) {
    EXPECT_NE(r.out.find(port + ": Download CP850  1 of  1  0%"), std::string::npos) << r.out;
  }
  // Messages keep "lumora-cli: " first.
  const std::string tool = "lumora-cli: ";
  EXPECT_NE(r.out.find(tool + good + ": Done! [Succeed 1 / Failed 0]\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find(tool + good + ": CP850 [Succeed]\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(tool + bad + ": FAILED CP850"), std::string::npos) << r.err;
  // The port column is as wide as the longer name (/dev/pts/9 beside
  // /dev/pts/10).
  const size_t width = std::max(good.size(), bad.size());
  const auto padded = [width](const std::string& text) {
    return text + std::string(width - text.size(), ' ');
  };
  const std::string table = r.out.substr(r.out.rfind("port"));
  EXPECT_EQ(table.substr(0, table.find('\n')), padded("port") + "  result  time");
  EXPECT_NE(table.find("\n" + padded(good) + "  ok      "), std::string::npos) << table;
  EXPECT_NE(table.find("\n" + padded(bad) + "  failed  "), std::string::npos) << table;
}

// On a terminal each port keeps one progress line (a bar, its port first) in
// a block that is redrawn in place above nothing but itself; finished lines
// and the summary come out whole. `script` gives the program a terminal.
TEST_F(CliTransfer, SeveralPortsOnATerminalKeepOneProgressLineEach) {
  StartSim();
  SimProcess second;
  const std::string file = WriteFile("f.bin", PatternFile(5120));
  const std::string command = std::string(kCliPath) + " --port " + sim_->PortPath() + " --port " +
                              second.PortPath() + " --config " + config_ + " flash 6 " + file +
                              " --force";
  const CliResult r = clitest::RunProgram({"script", "-qec", command, "/dev/null"}, {},
                                          sim_->TempDir(), std::chrono::seconds(60));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const std::string& port : {sim_->PortPath(), second.PortPath()}) {
    EXPECT_NE(r.out.find(port + ": Download CP850  1 of  1  [#"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(port + ": Done! [Succeed 1 / Failed 0]"), std::string::npos) << r.out;
  }
  // The block goes up to its first line and is cleared before each redraw.
  EXPECT_NE(r.out.find("F\033[J"), std::string::npos) << r.out;
  // A carriage return only ends a line (the terminal's "\r\n"): none
  // redraws a line in place, which would mix the ports' lines.
  for (size_t at = r.out.find('\r'); at != std::string::npos; at = r.out.find('\r', at + 1)) {
    ASSERT_EQ(r.out[at + 1], '\n') << r.out.substr(at > 80 ? at - 80 : 0, 160);
  }
}

TEST_F(CliTransfer, ThePortTwiceIsAUsageError) {
  StartSim();
  const CliResult r = Run({"--port", sim_->PortPath(), "clear"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--port " + sim_->PortPath() + " is given more than once"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(sim_->State()["frames"].size(), 0u) << "nothing reached the display";
}

TEST_F(CliTransfer, CatalogueListsTheFlashItems) {
  StartSim();
  const CliResult r = Run({"catalogue", "--flash"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("   6  CP850           0x00032000  850_80x40.bin\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  93  firmware"), std::string::npos);
  EXPECT_NE(r.out.find("big52gbk.bin  (not supported)"), std::string::npos);
  EXPECT_EQ(Run({"catalogue"}).out.find("CP850           0x"), std::string::npos)
      << "the usual catalogue is unchanged";
}

}  // namespace
}  // namespace lumora
