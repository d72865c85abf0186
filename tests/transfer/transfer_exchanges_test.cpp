// The synchronous exchanges of the transfer line, against a scripted far end
// on a real pseudo-terminal: the cases that need exact timing or answers that
// the simulated display does not give (echoes in pieces, a wrong echo, bytes
// before the loader's "A", model names in pieces).
#include "transfer/transfer_exchanges.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/hex.h"
#include "common/tool_settings.h"
#include "common/trace.h"
#include "pty_pair.h"
#include "transfer/device_auth.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_frames.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The transfer port opened on the slave side of a pty; the test plays the
// display on the master side, in a thread of its own while the tool blocks.
class ScriptedLine : public testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_EQ(OpenTransferPort(ctx_, pty_.SlavePath(), 115200, err), PortOpenResult::Opened) << err;
  }
  void TearDown() override {
    if (peer_.joinable()) peer_.join();
    CloseTransferPort(ctx_);
  }
  void Peer(std::function<void(PtyPair&)> script) {
    peer_ = std::thread([this, script = std::move(script)] { script(pty_); });
  }

  PtyPair pty_;
  SerialContext ctx_;
  std::thread peer_;
};

// Waits until the tool has read every byte sent to it so far, so that the
// next piece really comes as a piece of its own.
void WaitUntilTaken(PtyPair& pty) {
  const Clock::time_point giveUp = Clock::now() + 5s;
  int waiting = 1;
  while (::ioctl(pty.SlaveFd(), FIONREAD, &waiting) == 0 && waiting > 0 && Clock::now() < giveUp) {
    std::this_thread::sleep_for(1ms);
  }
}

// Collects trace lines for the length of a test.
class TraceLines {
 public:
  TraceLines() {
    SetTraceSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~TraceLines() { SetTraceSink(nullptr); }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(ScriptedLine, ServiceSetupAcceptsAnEchoInTwoPiecesAndTracesBoth) {
  TraceLines trace;
  Bytes seen;
  Peer([&seen](PtyPair& pty) {
    seen = pty.ReadMaster(10);
    pty.WriteMaster(seen.substr(0, 6));
    WaitUntilTaken(pty);
    pty.WriteMaster(seen.substr(6));  // before the tool's next read, 100 ms on
  });
  std::string err;
  EXPECT_TRUE(SendServiceSetup(ctx_, "001A9000", "0000012C", err));
  EXPECT_EQ(err, "OK");
  peer_.join();
  EXPECT_EQ(BytesToHex(seen), "0210001A90000000012C");
  EXPECT_EQ(trace.Lines(),
            (std::vector<std::string>{"----> 0210001A90000000012C", "<---- 0210001A90000000012C"}));
}

TEST_F(ScriptedLine, ServiceSetupRejectsAnEchoWithOneByteChanged) {
  Peer([](PtyPair& pty) {
    Bytes echo = pty.ReadMaster(10);
    echo[9] = static_cast<char>(echo[9] ^ 0x01);
    pty.WriteMaster(echo);
  });
  std::string err;
  EXPECT_FALSE(SendServiceSetup(ctx_, "00032000", "00019000", err));
  EXPECT_EQ(err, "Download service setup failed !");
}

TEST_F(ScriptedLine, ServiceSetupRejectsALongerAnswer) {
  Peer([](PtyPair& pty) { pty.WriteMaster(pty.ReadMaster(10) + "X"); });
  std::string err;
  EXPECT_FALSE(SendServiceSetup(ctx_, "00032000", "00019000", err));
  EXPECT_EQ(err, "Download service setup failed !");
}

// Silence 200 ms after the frame fails at once, not after the 4320 ms limit.
TEST_F(ScriptedLine, ServiceSetupWithNoAnswerFailsAtTheFirstRead) {
  const Clock::time_point start = Clock::now();
  std::string err;
  EXPECT_FALSE(SendServiceSetup(ctx_, "00032000", "00019000", err));
  EXPECT_EQ(err, "Failed to read data");
  EXPECT_LT(Clock::now() - start, 2s);
}

// Bytes other than "A" are dropped one per round; each round sends the wake.
TEST_F(ScriptedLine, FirmwareWakeDropsBytesBeforeTheLoadersA) {
  ASSERT_TRUE(pty_.WriteMaster(MakeBytes({0x00, 0x13, 0x41})));
  ASSERT_TRUE(pty_.WaitSlaveWaiting(3));
  std::string err;
  EXPECT_TRUE(WaitUpgradeReady(ctx_, err));
  EXPECT_EQ(BytesToHex(pty_.ReadMaster(16, 300ms)), "070707070707070707070707");
}

struct ModelCase {
  const char* name;
  std::vector<Bytes> pieces;  // each written once the tool has read the one before
  bool found;
  const char* err;
};

class ModelAnswers : public ScriptedLine, public testing::WithParamInterface<ModelCase> {};

TEST_P(ModelAnswers, AreJudgedByTheModelTable) {
  Peer([](PtyPair& pty) {
    if (pty.ReadMaster(4) != ModelQueryFrame()) return;
    for (const Bytes& piece : GetParam().pieces) {
      pty.WriteMaster(piece);
      WaitUntilTaken(pty);
      std::this_thread::sleep_for(30ms);
    }
  });
  std::string err;
  EXPECT_EQ(DetectModel(ctx_, err), GetParam().found);
  EXPECT_EQ(err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Transfer, ModelAnswers,
    testing::Values(ModelCase{"KnownModel", {Bytes("HV520-MK") + '\0'}, true, "OK"},
                    ModelCase{"CarriageReturnBeforeNul",
                              {Bytes("HV520-MK\r") + '\0'},
                              false,
                              "Unknown model !"},
                    ModelCase{"NameInTwoPieces", {"HV310", Bytes("--MKB") + '\0'}, true, "OK"},
                    ModelCase{"Silent", {}, false, "Failed to read data"}),
    [](const testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

TEST_F(ScriptedLine, DetectDeviceSucceedsOnTheThirdQuery) {
  int queries = 0;
  Peer([&queries](PtyPair& pty) {
    for (const Bytes& answer :
         {Bytes("HV999") + '\0', Bytes("XX") + '\0', Bytes("HV310-MK") + '\0'}) {
      if (pty.ReadMaster(4) != ModelQueryFrame()) return;
      ++queries;
      pty.WriteMaster(answer);
    }
  });
  std::string err;
  EXPECT_TRUE(DetectDevice(ctx_, err));
  EXPECT_EQ(err, "OK");
  peer_.join();
  EXPECT_EQ(queries, 3);
  EXPECT_TRUE(pty_.ReadMaster(1, 100ms).empty()) << "no fourth query";
}

// The far end of the device check: decrypts the challenge with the challenge
// key and answers it encrypted with the answer key, cut as the case says.
void AnswerChallenge(PtyPair& pty, const ToolSettings& keys, const std::vector<size_t>& cuts,
                     const Bytes& tail = {}) {
  const Bytes frame = pty.ReadMaster(35);
  if (frame.size() != 35) return;
  const Bytes plain = AESDecryptFromHex(BytesToHex(frame.substr(3)), keys.challenge_key, keys.iv);
  const Bytes answer =
      frame.substr(0, 3) + HexToBytes(AESEncryptToHex(plain, keys.answer_key, keys.iv)) + tail;
  size_t at = 0;
  for (size_t cut : cuts) {
    pty.WriteMaster(answer.substr(at, cut));
    at += cut;
    WaitUntilTaken(pty);
  }
  pty.WriteMaster(answer.substr(at));
}

TEST_F(ScriptedLine, DeviceCheckPassesWithAnAnswerInTwoPiecesAndClosesThePort) {
  const ToolSettings keys = DefaultToolSettings();
  TraceLines trace;
  Peer([keys](PtyPair& pty) { AnswerChallenge(pty, keys, {20}); });
  std::string err;
  EXPECT_TRUE(CheckDevice(ctx_, keys, err));
  EXPECT_EQ(err, "OK");
  EXPECT_FALSE(ctx_.TransferPort);
  for (const std::string& line : trace.Lines()) {
    EXPECT_EQ(line.find(BytesToHex(keys.challenge_key)), std::string::npos);
    EXPECT_EQ(line.find(BytesToHex(keys.answer_key)), std::string::npos);
    EXPECT_EQ(line.find(BytesToHex(keys.iv)), std::string::npos);
  }
}

TEST_F(ScriptedLine, DeviceCheckIgnoresBytesAfterTheAnswer) {
  const ToolSettings keys = DefaultToolSettings();
  Peer([keys](PtyPair& pty) { AnswerChallenge(pty, keys, {}, "extra"); });
  std::string err;
  EXPECT_TRUE(CheckDevice(ctx_, keys, err));
}

TEST_F(ScriptedLine, DeviceCheckFailsWhenTheAnswerUsesAnotherKey) {
  ToolSettings keys = DefaultToolSettings();
  ToolSettings display = keys;
  display.answer_key = "another-key-here";
  Peer([display](PtyPair& pty) { AnswerChallenge(pty, display, {}); });
  std::string err;
  EXPECT_FALSE(CheckDevice(ctx_, keys, err));
  EXPECT_EQ(err, "Check failed !");
  EXPECT_FALSE(ctx_.TransferPort);
}

TEST(TransferExchanges, ClosedPortRefusesEveryFrame) {
  SerialContext ctx;
  std::string err;
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"SendServiceSetup", [&] { return SendServiceSetup(ctx, "00000000", "00000001", err); }},
      {"WaitUpgradeReady", [&] { return WaitUpgradeReady(ctx, err); }},
      {"SendDownloadBlock", [&] { return SendDownloadBlock(ctx, Bytes(4, '\0'), "", err); }},
      {"SetTransferSpeed", [&] { return SetTransferSpeed(ctx, 115200, err); }},
      {"DetectModel", [&] { return DetectModel(ctx, err); }},
  };
  for (const auto& [name, call] : calls) {
    err.clear();
    EXPECT_FALSE(call()) << name;
    EXPECT_EQ(err, kPortNotOpened) << name;
  }
}

TEST(TransferConnection, EmptyPortNameOpensNothing) {
  SerialContext ctx;
  std::string err;
  EXPECT_EQ(OpenTransferPort(ctx, "/dev/lumora-no-such-port", 9600, err), PortOpenResult::Failed);
  EXPECT_EQ(err, " Error opening serial port!");
  EXPECT_EQ(ctx.LastOpenErrno, ENOENT);
  EXPECT_EQ(OpenTransferPort(ctx, "", 9600, err), PortOpenResult::NoPortName);
  EXPECT_EQ(err, " Error opening serial port!");
  EXPECT_FALSE(ctx.TransferPort);
}

// The command line explains an open failure with the system's reason; with no
// port name there is none, and the reason of an earlier failed open must not
// be shown for it.
TEST(TransferConnection, RegressionEmptyPortNameLeavesNoStaleOpenReason) {
  SerialContext ctx;
  std::string err;
  ASSERT_EQ(OpenTransferPort(ctx, "/dev/lumora-no-such-port", 9600, err), PortOpenResult::Failed);
  ASSERT_FALSE(ctx.LastOpenReason.empty());
  EXPECT_EQ(OpenTransferPort(ctx, "", 9600, err), PortOpenResult::NoPortName);
  EXPECT_EQ(ctx.LastOpenReason, "");
  EXPECT_EQ(ctx.LastOpenErrno, 0);
}

// A silent display: the check gives up after 300 ms + 2592 ms and the port
// it opened itself is closed again.
TEST(DeviceCheck, SilentDisplayTimesOutAndLeavesThePortClosed) {
  PtyPair pty;
  SerialContext ctx;
  ctx.SelectedPort = pty.SlavePath();
  std::string err;
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(CheckDevice(ctx, DefaultToolSettings(), err));
  EXPECT_EQ(err, "Check failed : Time out !");
  EXPECT_GE(Clock::now() - start, 2800ms);
  EXPECT_FALSE(ctx.TransferPort);
  EXPECT_EQ(pty.ReadMaster(35, 500ms).size(), 35u) << "the challenge went out";
}

}  // namespace
}  // namespace lumora
