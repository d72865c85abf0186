// The synchronous exchanges of the transfer line, against a scripted far end
// on a line in memory: the cases that need exact timing or answers that the
// simulated display does not give (echoes in pieces, a wrong echo, bytes
// before the loader's "A", model names in pieces). The exchanges run on a
// hand-driven clock, so the far end may be as slow as the machine makes it.
// Opening a port by its name is tested on a pseudo-terminal.
#include "transfer/transfer_exchanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "case_names.h"
#include "common/hex.h"
#include "common/tool_settings.h"
#include "common/trace.h"
#include "manual_clock.h"
#include "memory_serial_port.h"
#include "pty_pair.h"
#include "transfer/device_auth.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_frames.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// One piece of an answer: written once the piece before has been read, then
// the clock moves on by `then`.
struct Piece {
  Bytes bytes;
  milliseconds then{0};
};

// The transfer port on a line in memory; the test plays the display on the
// line, in a thread of its own while the tool blocks. The clock stands still
// until the far end's script has ended.
class ScriptedLine : public testing::Test {
 protected:
  void SetUp() override { ctx_.TransferPort = line_.Port(115200); }
  void TearDown() override {
    if (peer_.joinable()) peer_.join();
    CloseTransferPort(ctx_);
  }
  void Peer(std::function<void(MemoryLine&)> script) {
    peer_ = std::thread([this, script = std::move(script)] {
      script(line_);
      clock_.Release();
    });
  }
  // For a script: sends each piece once the tool has read everything before
  // it. The clock moves on only once the tool waits for more: moved between
  // the read and the tool's note of when the bytes came, it would let their
  // quiet time pass unseen, and the exchange would wait on the frozen clock
  // until the script ended.
  void Play(MemoryLine& line, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
      line.Send(piece.bytes);
      if (piece.then == milliseconds(0)) {
        EXPECT_TRUE(line.WaitAllTaken()) << "the tool did not read the piece";
        continue;
      }
      EXPECT_TRUE(line.WaitTakenAndWaitingAgain()) << "the tool did not wait after the piece";
      clock_.Advance(piece.then);
    }
  }

  ManualClock clock_;
  MemoryLine line_;
  SerialContext ctx_;
  std::thread peer_;
};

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

const Bytes kEcho = HexToBytes("0210001A90000000012C");

// How long an exchange took on the clock: exactly `ms`, or (early) less than
// its first look, because a complete answer is not waited for.
struct Took {
  int ms;
  bool early;
};

void ExpectTook(ManualClock& clock, Took took) {
  if (took.early) {
    EXPECT_LT(clock.Elapsed(), milliseconds(took.ms));
  } else {
    EXPECT_EQ(std::chrono::ceil<milliseconds>(clock.Elapsed()), milliseconds(took.ms));
  }
}

struct AnswerCase {
  const char* name;
  std::vector<Piece> pieces;
  bool ok;
  const char* err;
  Took took;
};

Bytes Changed(Bytes bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  return bytes;
}

// The echo is looked for 200 ms after the frame and then every 100 ms; each
// look must find something new.
class ServiceSetupAnswers : public ScriptedLine, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ServiceSetupAnswers, AreJudgedAsTheyArrive) {
  Bytes seen;
  Peer([this, &seen](MemoryLine& line) {
    seen = line.Read(10);
    Play(line, GetParam().pieces);
  });
  std::string err;
  EXPECT_EQ(SendServiceSetup(ctx_, ServiceSetupFrame(0x001A9000, 300), err), GetParam().ok);
  EXPECT_EQ(err, GetParam().err);
  ExpectTook(clock_, GetParam().took);
  peer_.join();
  EXPECT_EQ(BytesToHex(seen), "0210001A90000000012C");
}

INSTANTIATE_TEST_SUITE_P(
    Transfer, ServiceSetupAnswers,
    testing::Values(AnswerCase{"EchoAtOnce", {{kEcho}}, true, "OK", {200, true}},
                    AnswerCase{"EchoInPiecesAcrossALook",
                               {{kEcho.substr(0, 6), 250ms}, {kEcho.substr(6)}},
                               true,
                               "OK",
                               {300, true}},
                    AnswerCase{"OneByteChanged",
                               {{Changed(kEcho, 9)}},
                               false,
                               "Download service setup failed !",
                               {200, true}},
                    AnswerCase{"ByteAfterTheEcho",
                               {{kEcho}, {"X"}},
                               false,
                               "Download service setup failed !",
                               {200, true}},
                    AnswerCase{"Silent", {}, false, "Failed to read data", {200, false}},
                    AnswerCase{"NothingNewAtTheSecondLook",
                               {{kEcho.substr(0, 6), 250ms}},
                               false,
                               "Failed to read data",
                               {300, false}}),
    CaseName());

// A late answer of an exchange that has ended (a model name that came after
// its query's look, as on a loaded machine between two items of a run) waits
// on the line when the service setup is sent: it is dropped, not taken for
// the start of the echo.
TEST_F(ScriptedLine, UnreadBytesBeforeTheSetupAreNotTakenForItsEcho) {
  const Bytes lateModelName = Bytes("HV520-MK") + '\0';
  line_.Send(lateModelName);
  Bytes seen;
  Peer([this, &seen](MemoryLine& line) {
    seen = line.Read(10);
    Play(line, {{kEcho}});
  });
  TraceLines trace;
  std::string err;
  EXPECT_TRUE(SendServiceSetup(ctx_, ServiceSetupFrame(0x001A9000, 300), err));
  EXPECT_EQ(err, "OK");
  peer_.join();
  EXPECT_EQ(BytesToHex(seen), "0210001A90000000012C");
  ASSERT_FALSE(trace.Lines().empty());
  EXPECT_EQ(trace.Lines().front(), "dropped, unread: " + BytesToHex(lateModelName));
}

TEST_F(ScriptedLine, ServiceSetupTracesTheFrameAndTheWholeAnswer) {
  TraceLines trace;
  Peer([this](MemoryLine& line) {
    line.Read(10);
    Play(line, {{kEcho.substr(0, 6), 250ms}, {kEcho.substr(6)}});
  });
  std::string err;
  EXPECT_TRUE(SendServiceSetup(ctx_, ServiceSetupFrame(0x001A9000, 300), err));
  EXPECT_EQ(trace.Lines(),
            (std::vector<std::string>{"----> 0210001A90000000012C", "<---- 0210001A90000000012C"}));
}

// Bytes other than "A" are dropped one per round; each round sends the wake.
TEST_F(ScriptedLine, FirmwareWakeDropsBytesBeforeTheLoadersA) {
  line_.Send(MakeBytes({0x00, 0x13, 0x41}));
  std::string err;
  EXPECT_TRUE(WaitUpgradeReady(ctx_, err));
  EXPECT_EQ(BytesToHex(line_.Read(16, 0ms)), "070707070707070707070707");
}

// The name is looked for 100 ms after the query, then read until its 00h for
// up to 172.8 ms.
class ModelAnswers : public ScriptedLine, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ModelAnswers, AreJudgedByTheModelTable) {
  Peer([this](MemoryLine& line) {
    if (line.Read(4) != ModelQueryFrame()) return;
    Play(line, GetParam().pieces);
  });
  std::string err;
  std::string named;
  EXPECT_EQ(DetectModel(ctx_, err, named), GetParam().ok);
  EXPECT_EQ(err, GetParam().err);
  ExpectTook(clock_, GetParam().took);
}

INSTANTIATE_TEST_SUITE_P(
    Transfer, ModelAnswers,
    testing::Values(AnswerCase{"KnownModel", {{Bytes("HV520-MK") + '\0'}}, true, "OK", {100, true}},
                    AnswerCase{"CarriageReturnBeforeNul",
                               {{Bytes("HV520-MK\r") + '\0'}},
                               false,
                               "Unknown model !",
                               {100, true}},
                    AnswerCase{"NameInPiecesAcrossTheFirstLook",
                               {{"HV310", 250ms}, {Bytes("--MKB") + '\0'}},
                               true,
                               "OK",
                               {273, true}},
                    AnswerCase{"RestOfTheNameNeverComes",
                               {{"HV310"}},
                               false,
                               "Not found Device : Time out !",
                               {273, false}},
                    AnswerCase{"BytesAfterTheNul",
                               {{Bytes("HV520-MK") + '\0'}, {"X"}},
                               false,
                               "Not found Device : Time out !",
                               {273, false}},
                    AnswerCase{"Silent", {}, false, "Failed to read data", {100, false}}),
    CaseName());

TEST_F(ScriptedLine, DetectDeviceSucceedsOnTheThirdQuery) {
  int queries = 0;
  Peer([this, &queries](MemoryLine& line) {
    for (const Bytes& answer :
         {Bytes("HV999") + '\0', Bytes("XX") + '\0', Bytes("HV310-MK") + '\0'}) {
      if (line.Read(4) != ModelQueryFrame()) return;
      ++queries;
      Play(line, {{answer, 10ms}});
    }
  });
  std::string err;
  std::string named;
  EXPECT_TRUE(DetectDevice(ctx_, err, named));
  EXPECT_EQ(err, "OK");
  EXPECT_EQ(named, "HV310-MK");
  peer_.join();
  EXPECT_EQ(queries, 3);
  EXPECT_TRUE(line_.Read(1, 0ms).empty()) << "no fourth query";
}

// The far end of the device check: decrypts the challenge with the challenge
// key and answers it encrypted with the answer key, cut into pieces as given
// (the last piece takes the rest).
std::vector<Piece> ChallengeAnswer(MemoryLine& line, const ToolSettings& keys,
                                   std::vector<Piece> pieces, const Bytes& tail = {}) {
  const Bytes frame = line.Read(35);
  if (frame.size() != 35) return {};
  const Bytes plain = AESDecryptFromHex(BytesToHex(frame.substr(3)), keys.challenge_key, keys.iv);
  const Bytes answer =
      frame.substr(0, 3) + HexToBytes(AESEncryptToHex(plain, keys.answer_key, keys.iv)) + tail;
  size_t at = 0;
  for (Piece& piece : pieces) {
    const size_t length = piece.bytes.size();
    piece.bytes = answer.substr(at, &piece == &pieces.back() ? Bytes::npos : length);
    at += length;
  }
  return pieces;
}

// The second piece comes a second after the first look, well inside the limit.
TEST_F(ScriptedLine, DeviceCheckPassesWithAnAnswerInTwoPiecesAndClosesThePort) {
  const ToolSettings keys = DefaultToolSettings();
  TraceLines trace;
  Peer([this, keys](MemoryLine& line) {
    Play(line, ChallengeAnswer(line, keys, {{Bytes(20, '-'), 1300ms}, {}}));
  });
  std::string err;
  EXPECT_TRUE(CheckDevice(ctx_, keys, err));
  EXPECT_EQ(err, "OK");
  EXPECT_FALSE(ctx_.TransferPort);
  ExpectTook(clock_, {1400, true});
  for (const std::string& line : trace.Lines()) {
    EXPECT_EQ(line.find(BytesToHex(keys.challenge_key)), std::string::npos);
    EXPECT_EQ(line.find(BytesToHex(keys.answer_key)), std::string::npos);
    EXPECT_EQ(line.find(BytesToHex(keys.iv)), std::string::npos);
  }
}

TEST_F(ScriptedLine, DeviceCheckIgnoresBytesAfterTheAnswer) {
  const ToolSettings keys = DefaultToolSettings();
  Peer([this, keys](MemoryLine& line) { Play(line, ChallengeAnswer(line, keys, {{}}, "extra")); });
  std::string err;
  EXPECT_TRUE(CheckDevice(ctx_, keys, err));
}

TEST_F(ScriptedLine, DeviceCheckFailsWhenTheAnswerUsesAnotherKey) {
  ToolSettings keys = DefaultToolSettings();
  ToolSettings display = keys;
  display.answer_key = "another-key-here";
  Peer([this, display](MemoryLine& line) { Play(line, ChallengeAnswer(line, display, {{}})); });
  std::string err;
  EXPECT_FALSE(CheckDevice(ctx_, keys, err));
  EXPECT_EQ(err, "Check failed !");
  EXPECT_FALSE(ctx_.TransferPort);
}

// A stop asked for while an exchange waits for the display ends it at once
// with the stop's text: the clock stands still until the far end's script
// has ended, so an exchange that looked at the stop only between its waits
// would instead run to its limit once the clock is released.
using PlayPieces = std::function<void(const std::vector<Piece>&)>;

struct StopCase {
  const char* name;
  // Plays the display, then asks to stop through stop.
  std::function<void(MemoryLine&, const PlayPieces&, std::atomic<bool>& stop)> farEnd;
  std::function<bool(SerialContext&, std::string&)> exchange;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopInsideTheWait : public ScriptedLine, public testing::WithParamInterface<StopCase> {};

TEST_P(StopInsideTheWait, EndsTheExchangeAtOnce) {
  std::atomic<bool> stop{false};
  ctx_.StopRequested = [&stop] { return stop.load(); };
  Peer([this, &stop](MemoryLine& line) {
    GetParam().farEnd(
        line, [this, &line](const std::vector<Piece>& pieces) { Play(line, pieces); }, stop);
  });
  std::string err;
  EXPECT_FALSE(GetParam().exchange(ctx_, err));
  EXPECT_EQ(err, "Stopped on request");
  // The clock is released once the far end has asked to stop; a loaded
  // machine may let the exchange reach its first look (100 ms) before it
  // sees the stop there. An exchange that ran to its limit would be far
  // past it.
  EXPECT_LE(clock_.Elapsed(), 100ms);
}

INSTANTIATE_TEST_SUITE_P(
    Transfer, StopInsideTheWait,
    testing::Values(StopCase{"ServiceSetup",
                             [](MemoryLine& line, const PlayPieces& play, std::atomic<bool>& stop) {
                               line.Read(10);
                               play({{kEcho.substr(0, 6)}});
                               stop = true;
                             },
                             [](SerialContext& ctx, std::string& err) {
                               return SendServiceSetup(ctx, ServiceSetupFrame(0x001A9000, 300),
                                                       err);
                             }},
                    StopCase{"ModelQuery",
                             [](MemoryLine& line, const PlayPieces& play, std::atomic<bool>& stop) {
                               line.Read(4);
                               play({{"HV3"}});
                               stop = true;
                             },
                             [](SerialContext& ctx, std::string& err) {
                               std::string named;
                               return DetectModel(ctx, err, named);
                             }},
                    StopCase{"ModelQueries",
                             [](MemoryLine& line, const PlayPieces&, std::atomic<bool>& stop) {
                               line.Read(4);
                               stop = true;
                             },
                             [](SerialContext& ctx, std::string& err) {
                               std::string named;
                               return DetectDevice(ctx, err, named);
                             }},
                    StopCase{"DeviceCheck",
                             [](MemoryLine& line, const PlayPieces&, std::atomic<bool>& stop) {
                               line.Read(35);
                               stop = true;
                             },
                             [](SerialContext& ctx, std::string& err) {
                               const bool ok = CheckDevice(ctx, DefaultToolSettings(), err);
                               EXPECT_FALSE(ctx.TransferPort) << "the check closes the port";
                               return ok;
                             }}),
    CaseName());

// The wake does not pause while other bytes wait (a thousand here, as from
// a line that never stops sending): its rounds look at the stop all the
// same, and end on the tenth look.
TEST_F(ScriptedLine, FirmwareWakeLooksAtTheStopEveryRound) {
  line_.Send(Bytes(1000, '\0'));
  int looks = 0;
  ctx_.StopRequested = [&looks] { return ++looks >= 10; };
  clock_.Release();
  std::string err;
  EXPECT_FALSE(WaitUpgradeReady(ctx_, err));
  EXPECT_EQ(err, "Stopped on request");
  EXPECT_LT(line_.Read(4000, 0ms).size(), 100u) << "a few rounds, not a thousand";
}

TEST(TransferExchanges, ClosedPortRefusesEveryFrame) {
  SerialContext ctx;
  std::string err;
  std::string named;
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"SendServiceSetup", [&] { return SendServiceSetup(ctx, ServiceSetupFrame(0, 1), err); }},
      {"WaitUpgradeReady", [&] { return WaitUpgradeReady(ctx, err); }},
      {"SendTracedFrame", [&] { return SendTracedFrame(ctx, BlockDataFrame(0, ""), err); }},
      {"SetTransferSpeed", [&] { return SetTransferSpeed(ctx, 115200, err); }},
      {"DetectModel", [&] { return DetectModel(ctx, err, named); }},
  };
  for (const auto& [name, call] : calls) {
    err.clear();
    EXPECT_FALSE(call()) << name;
    EXPECT_EQ(err, kPortNotOpened) << name;
  }
}

TEST(TransferConnection, EmptyPortNameOpensNothing) {
  SerialContext ctx;
  const OpResult missing = OpenTransferPort(ctx, "/dev/lumora-no-such-port", 9600);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, " Error opening serial port!");
  EXPECT_EQ(missing.openFailure.systemError, ENOENT);
  const OpResult unnamed = OpenTransferPort(ctx, "", 9600);
  EXPECT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error, " Error opening serial port!");
  EXPECT_FALSE(ctx.TransferPort);
}

// The command line explains an open failure with the system's reason; with no
// port name there is none, and the reason of an earlier failed open must not
// be shown for it.
TEST(TransferConnection, RegressionEmptyPortNameShowedTheReasonOfAnEarlierOpen) {
  SerialContext ctx;
  ASSERT_FALSE(OpenTransferPort(ctx, "/dev/lumora-no-such-port", 9600).openFailure.reason.empty());
  const OpenFailure failure = OpenTransferPort(ctx, "", 9600).openFailure;
  EXPECT_TRUE(failure.failed);
  EXPECT_EQ(failure.reason, "");
  EXPECT_EQ(failure.systemError, 0);
}

// A silent display: the check looks 300 ms after the challenge and every
// 100 ms after that; the look at 2600 ms is past the 2592 ms limit, so it
// gives up at 2900 ms, and the port it opened itself is closed again.
TEST(DeviceCheck, SilentDisplayTimesOutAndLeavesThePortClosed) {
  ManualClock clock;
  clock.Release();
  PtyPair pty;
  SerialContext ctx;
  ctx.SelectedPort = pty.SlavePath();
  std::string err;
  EXPECT_FALSE(CheckDevice(ctx, DefaultToolSettings(), err));
  EXPECT_EQ(err, "Check failed : Time out !");
  EXPECT_EQ(clock.Elapsed(), 2900ms);
  EXPECT_FALSE(ctx.TransferPort);
  EXPECT_EQ(pty.ReadMaster(35, 500ms).size(), 35u) << "the challenge went out";
}

}  // namespace
}  // namespace lumora
