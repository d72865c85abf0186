// The display's side of the transfer: model query, device check, speed
// switch, service setup, block transfer, firmware and the fault options.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "case_names.h"
#include "common/crc16.h"
#include "common/tool_settings.h"
#include "common/virtual_ports.h"
#include "sim_fixture.h"
#include "transfer_fixture.h"

namespace lumora::simtest {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

// 12 characters of text and 4 of block number make 16 bytes, the same length as DownloadEnd, which
// is why ServeItem can read either with one fixed size.
Bytes Request(uint32_t block) { return "ACT=0,L=000," + BigEndian32(block); }

// Two zero bytes stand before the CRC and fill the frame up to 16 bytes.
Bytes DownloadEnd(uint16_t crc) { return "ACT=9,L=000," + Bytes(2, '\0') + CRC16Bytes(crc); }

Bytes TestFile(size_t length) {
  Bytes file(length, '\0');
  // The i / 256 term makes neighbouring blocks differ: i * 7 alone repeats every 256 bytes, but
  // byte 0 is 0 and byte 256 is 1. A block stored in the wrong place therefore changes the
  // contents.
  for (size_t i = 0; i < length; ++i) file[i] = static_cast<char>(i * 7 + i / 256);
  return file;
}

// ---- Model query and device check -------------------------------------------

struct ModelCase {
  const char* name;
  std::vector<std::string> args;
  // Compared whole, so a surplus byte fails the case just as a missing one does.
  Bytes answer;
};

class ModelTest : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelTest, AnswersTheModelQuery) {
  const ModelCase& c = GetParam();
  SimLine display(c.args);
  display.Line().Send(H("02 07 16 01"));
  EXPECT_EQ(Hex(display.Line().ReadQuiet()), Hex(c.answer));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelTest,
    testing::Values(ModelCase{"Default", {}, Bytes("HV520-MK", 9)},
                    ModelCase{"OtherModel", {"--model", "HV310-MKC"}, Bytes("HV310-MKC", 10)},
                    ModelCase{"WithoutNul", {"--model-no-nul"}, "HV520-MK"},
                    ModelCase{"SilentTransfer", {"--silent-transfer"}, ""},
                    ModelCase{"LateInPiecesWithExtraBytes",
                              {"--reply-delay", "50", "--reply-split", "3", "--reply-extra", "2"},
                              Bytes("HV520-MK", 9) + "ZZ"}),
    CaseName());

// AES-128-CBC with OpenSSL's own PKCS#7 padding, as the tool's side.
Bytes Aes(const Bytes& in, const std::string& key, const Bytes& iv, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding adds between 1 and 16 bytes, so one spare block is enough for either direction.
  Bytes out(in.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The steps run in order and stop at the first failure; the final one writes its rest behind the
  // n bytes of the update. When decrypting, it also checks the padding and fails if that is
  // malformed.
  const bool ok =
      EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                        reinterpret_cast<const unsigned char*>(key.data()),
                        reinterpret_cast<const unsigned char*>(iv.data()), encrypt) == 1 &&
      EVP_CipherUpdate(ctx, o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) == 1 &&
      EVP_CipherFinal_ex(ctx, o + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  // The context is already freed here, on failure as on success. The text returned differs from
  // the challenges used below, so a failed decryption shows up in the comparison.
  if (!ok) return "(does not decrypt)";
  // Cuts the spare room off: 32 bytes of cipher text with a full block of padding come back as 16.
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

// Sends an encrypted challenge and returns the decrypted answer.
Bytes CheckDevice(SimLine& display, const ToolSettings& keys, const Bytes& challenge,
                  milliseconds wait = seconds(3)) {
  const Bytes cipher = Aes(challenge, keys.challenge_key, keys.iv, true);
  // Padding fills a whole extra block when the text ends on a block boundary, so 16 bytes become
  // 32. Challenges must be 16 to 31 bytes long to fit.
  EXPECT_EQ(cipher.size(), 32u);
  // The answer is 3 bytes of command echo and 32 of cipher text, 35 in all.
  const Bytes answer = display.Ask(H("02 07 13") + cipher, 35, wait);
  if (answer.size() != 35) return "(no answer)";
  EXPECT_EQ(Hex(answer.substr(0, 3)), "020713");
  return Aes(answer.substr(3), keys.answer_key, keys.iv, false);
}

TEST(DeviceCheck, ReturnsTheChallengeUnderTheAnswerKey) {
  SimLine display;
  EXPECT_EQ(CheckDevice(display, DefaultToolSettings(), "Abcdefgh12345678"), "Abcdefgh12345678");
}

TEST(DeviceCheck, WrongAuthAnswersSomethingElse) {
  SimLine display({"--wrong-auth"});
  // A reply that fails the padding check also counts as different, since Aes then returns its own
  // text.
  EXPECT_NE(CheckDevice(display, DefaultToolSettings(), "Abcdefgh12345678"), "Abcdefgh12345678");
}

TEST(DeviceCheck, UsesTheKeysOfItsConfigFile) {
  const std::string path = testing::TempDir() + "/sim_keys.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // test and the simulator read it.
  std::ofstream(path) << R"({"challenge_key": "0123456789abcdef", "answer_key": "fedcba9876543210",
                             "iv": "000102030405060708090A0B0C0D0E0F"})";
  ToolSettings keys = DefaultToolSettings();
  std::string err;
  ASSERT_TRUE(LoadToolSettings(path, keys, err)) << err;
  SimLine display({"--config", path});
  EXPECT_EQ(CheckDevice(display, keys, "ZYXWVUTSRQponm98"), "ZYXWVUTSRQponm98");
  // A challenge under other keys does not decrypt to a padded text: no answer.
  EXPECT_EQ(CheckDevice(display, DefaultToolSettings(), "ZYXWVUTSRQponm98", milliseconds(300)),
            "(no answer)");
}

// ---- Speed switch -------------------------------------------------------------

TEST(SpeedSwitch, DisplayListensOnlyAtTheNewSpeed) {
  SimLine display;
  // The last four bytes are the speed, high byte first: 00 01 C2 00 is 115200.
  display.SendTaken(H("02 07 04 00 01 C2 00"));
  // The setup below must meet a display that has already switched; sent earlier, it could be taken
  // as a valid command at 9600.
  EXPECT_TRUE(display.Sim().WaitForState([](const json& s) { return s["baud"] == 115200; }));
  const Bytes setup = H("02 10 00 1A 90 00 00 00 01 2C");
  display.Line().Send(setup);  // still at 9600: noise to the display
  EXPECT_EQ(Hex(display.Line().ReadQuiet()), "");
  display.Line().SetSpeed(115200);
  display.Line().Send(setup);
  EXPECT_EQ(Hex(display.Line().Read(10)), Hex(setup));
  json state;
  // Reading the echo does not prove that the counters are up to date, so wait for them. The size
  // check comes first because indexing a missing entry of a const array is undefined.
  EXPECT_TRUE(display.Sim().WaitForState(
      [](const json& s) { return s["wire"].size() == 2 && s["wire"][1]["tx"] == 10; }, seconds(3),
      &state));
  // These are the 10 bytes of the setup sent at the old speed.
  EXPECT_EQ(state["garbage_bytes"], 10);
  // The bytes on the line at each speed: the switch at 9600, the setup and its
  // echo at 115200 (the noise counts at neither).
  EXPECT_EQ(state["wire"], json::parse(R"([{"baud": 9600, "rx": 7, "tx": 0},
                                           {"baud": 115200, "rx": 10, "tx": 10}])"));
}

TEST(SpeedSwitch, IgnoresASpeedItDoesNotKnow) {
  SimLine display;
  EXPECT_EQ(display.SendTaken(H("02 07 04 00 00 04 D2"))["baud"], 9600);  // 1234 baud
}

// ---- Block transfer -----------------------------------------------------------

TEST(Download, RequestsEveryBlockAndReportsTheCrcOfWhatCame) {
  // Only this test passes --state-bytes, and only this one reads the item's hex field.
  SimLine display({"--state-bytes"});
  const Bytes file = TestFile(600);
  StartItem(display, 0x001A9000, file.size());
  const Served served = ServeItem(display, file);
  // 600 bytes need three blocks: 256, 256 and 88.
  EXPECT_EQ(served.requests, (std::vector<uint32_t>{0, 1, 2}));
  // The CRC covers the 600 bytes of the file, without the 168 zeros that fill up the last block.
  EXPECT_EQ(Hex(served.end), Hex(DownloadEnd(CRC16(file))));
  json state;
  // An ASSERT, because the lines below index the first entry and need it to exist.
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["flash"].size() == 1; },
                                         seconds(3), &state));
  const json& item = state["flash"][0];
  EXPECT_EQ(item["addr"], "001A9000");
  EXPECT_EQ(item["len"], 600);
  EXPECT_EQ(item["crc"], Hex(CRC16Bytes(CRC16(file))));
  EXPECT_EQ(item["hex"], Hex(file));
  EXPECT_EQ(state["mode"], "display");
}

TEST(Download, RequestsABlockAgainWhenItsCrcIsWrong) {
  SimLine display;
  const Bytes file = TestFile(512);
  StartItem(display, 0x00032000, file.size());
  // Block 1 comes broken once. The second request for it gets a good frame, and the CRC in the end
  // frame shows that the broken copy left no trace in the data.
  const Served served = ServeItem(display, file, 1);
  EXPECT_EQ(served.requests, (std::vector<uint32_t>{0, 1, 1}));
  EXPECT_EQ(Hex(served.end), Hex(DownloadEnd(CRC16(file))));
  EXPECT_TRUE(display.Sim().WaitForState([](const json& s) {
    return s["download"]["bad_blocks"] == 1 && s["frames"].back()["kind"] == "block";
  }));
}

TEST(Download, EmptyItemEndsAtOnce) {
  SimLine display;
  StartItem(display, 0x00032000, 0);
  // No block is requested; the end frame comes first and carries 0xFFFF as the CRC of no bytes.
  EXPECT_EQ(Hex(display.Line().Read(16)), Hex(DownloadEnd(0xFFFF)));
}

TEST(Download, ANewItemReplacesWhatItOverlapsAndFormatClearsAll) {
  SimLine display;
  // The third item covers 0x1100 to 0x11FF, the upper half of the first one at 0x1000 to 0x11FF.
  // The first is dropped whole, not cut down to its free half.
  for (const auto& [addr, length] : {std::pair{0x1000u, 512u}, {0x3000u, 256u}, {0x1100u, 256u}}) {
    StartItem(display, addr, length);
    ASSERT_FALSE(ServeItem(display, TestFile(length)).end.empty());
  }
  json state;
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["flash"].size() == 2; },
                                         seconds(3), &state));
  // The entries stand in order of address, not of arrival: 0x3000 was written before 0x1100.
  EXPECT_EQ(state["flash"][0]["addr"], "00001100");
  EXPECT_EQ(state["flash"][1]["addr"], "00003000");
  // The format command needs no service setup before it and empties the whole list.
  display.Line().Send(H("02 07 05 00"));
  EXPECT_TRUE(display.Sim().WaitForState([](const json& s) { return s["flash"].empty(); }));
}

TEST(Download, StartWithoutServiceSetupRequestsNothing) {
  SimLine display;
  display.SendTaken(H("02 07 27 27 27"));
  EXPECT_EQ(Hex(display.Line().ReadQuiet()), "");
}

TEST(Download, ACommandDuringTheTransferEndsIt) {
  SimLine display;
  StartItem(display, 0x00032000, 1024);
  // The request has to be read first, or its bytes would be taken for the start of the model
  // answer below.
  EXPECT_EQ(Hex(display.Line().Read(16)), Hex(Request(0)));
  display.Line().Send(H("02 07 16 01"));
  // The query is answered as usual in the middle of the transfer, and the mode falls back without
  // an end frame.
  EXPECT_EQ(display.Line().Read(9), Bytes("HV520-MK", 9));
  EXPECT_EQ(display.State()["mode"], "display");
}

TEST(Firmware, WakesAndTakesTheImageAnnouncedByItsHeader) {
  SimLine display;
  // The image is taken only after this wake-up exchange in the test; no service setup or start
  // command is sent.
  EXPECT_EQ(display.Ask(H("07 07 07 07"), 1), "A");
  const Bytes file = TestFile(300);
  // The header holds 12 characters of text, the image length and the CRC of the image, 18 bytes so
  // far.
  Bytes header = "ACT=1,L=002," + BigEndian32(300) + CRC16Bytes(CRC16(file));
  // The second CRC covers those 18 bytes, including the first CRC, and brings the header to 20.
  header += CRC16Bytes(CRC16(header));
  display.Line().Send(header);
  const Served served = ServeItem(display, file);
  EXPECT_EQ(served.requests, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Hex(served.end), Hex(DownloadEnd(CRC16(file))));
  json state;
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["flash"].size() == 1; },
                                         seconds(3), &state));
  // A firmware image has no flash address, so the entry carries this word in its place.
  EXPECT_EQ(state["flash"][0]["addr"], "firmware");
  EXPECT_EQ(state["flash"][0]["len"], 300);
  EXPECT_EQ(state["flash"][0]["announced_crc"], Hex(CRC16Bytes(CRC16(file))));
}

// ---- Fault options --------------------------------------------------------------

struct OpeningCase {
  const char* name;
  std::vector<std::string> args;
  // Empty when the option changes only the timing or the pieces of the frame, as with SplitFrames,
  // and not its bytes.
  Bytes before;  // what comes before the first block request
};

class OpeningTest : public testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningTest, SendsTheFirstRequestAsTold) {
  const OpeningCase& c = GetParam();
  SimLine display(c.args);
  StartItem(display, 0x00032000, 256);
  const Bytes expected = c.before + Request(0);
  // Reads exactly as many bytes as expected, so a request that arrives in pieces is put together
  // before the comparison.
  EXPECT_EQ(Hex(display.Line().Read(expected.size())), Hex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningTest,
    testing::Values(OpeningCase{"Plain", {}, ""},
                    OpeningCase{"StrayBytes", {"--stray-bytes"}, H("13 11 FE")},
                    OpeningCase{
                        "OtherActKind", {"--other-act-kind"}, "ACT=5,L=000," + Bytes(4, '\0')},
                    OpeningCase{"SplitFrames", {"--split-frames"}, ""}),
    CaseName());

TEST(Faults, StallAfterBlocksStopsRequesting) {
  SimLine display({"--stall-after-blocks", "2"});
  const Bytes file = TestFile(1024);
  StartItem(display, 0x00032000, file.size());
  // Here the loop can end only by running out of time, so the wait is cut from the default 3
  // seconds to half a second.
  const Served served = ServeItem(display, file, {}, milliseconds(500));
  EXPECT_EQ(served.requests, (std::vector<uint32_t>{0, 1}));
  // An empty end is how ServeItem tells a stall from a finished item; two of the four blocks were
  // never requested.
  EXPECT_TRUE(served.end.empty());
}

TEST(Faults, RepeatBlockRequestsItTwice) {
  SimLine display({"--repeat-block", "1"});
  const Bytes file = TestFile(768);
  StartItem(display, 0x00032000, file.size());
  const Served served = ServeItem(display, file);
  // Both requests for block 1 get the same good frame. The CRC below still matches the file, so
  // the repeated block is not counted twice.
  EXPECT_EQ(served.requests, (std::vector<uint32_t>{0, 1, 1, 2}));
  EXPECT_EQ(Hex(served.end), Hex(DownloadEnd(CRC16(file))));
}

TEST(Faults, WrongCrcReportsAnotherCrcButKeepsTheData) {
  SimLine wrong({"--wrong-crc"});
  const Bytes file = TestFile(300);
  StartItem(wrong, 0x00032000, file.size());
  const Served served = ServeItem(wrong, file);
  // Checked first, because an empty end would also differ from the expected frame and let the next
  // line pass.
  ASSERT_EQ(served.end.size(), 16u);
  EXPECT_NE(Hex(served.end), Hex(DownloadEnd(CRC16(file))));
  // The fault touches only the report: the CRC kept with the item is still that of the 300 bytes
  // sent.
  EXPECT_TRUE(wrong.Sim().WaitForState([&](const json& s) {
    return s["flash"].size() == 1 && s["flash"][0]["crc"] == Hex(CRC16Bytes(CRC16(file)));
  }));
}

TEST(Faults, ExitAfterBlocksTakesThePortAway) {
  SimLine display({"--exit-after-blocks", "1"});
  StartItem(display, 0x00032000, 1024);
  // The request stays unanswered, and the display leaves all the same: the option counts requests,
  // not blocks received.
  EXPECT_EQ(Hex(display.Line().Read(16)), Hex(Request(0)));
  EXPECT_TRUE(display.Line().WaitHangUp(seconds(3)));
  // The port vanishes through an orderly exit with status 0, not through a crash.
  const int status = display.Sim().WaitExit(seconds(3));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Faults, WrongEchoChangesTheLastByteOfTheServiceSetup) {
  SimLine display({"--wrong-echo"});
  // The setup ends in 00 and the echo in FF; the nine bytes before it come back unchanged.
  EXPECT_EQ(Hex(display.Ask(H("02 10 00 03 20 00 00 00 01 00"), 10)), "021000032000000001FF");
}

TEST(Faults, SilentTransferLeavesTheServiceSetupUnanswered) {
  SimLine display({"--silent-transfer"});
  display.Line().Send(H("02 10 00 03 20 00 00 00 01 00"));
  EXPECT_EQ(Hex(display.Line().ReadQuiet()), "");
  // The display side still answers.
  EXPECT_EQ(Hex(display.Ask(H("02 0E"), 2)), "022C");
}

// From the switch away from its own speed the display sends the byte without
// end instead of its answers (the wake's "A" too), and the switch back ends it.
TEST(Faults, FloodAfterSwitchSendsTheByteUntilTheSwitchBack) {
  SimLine display({"--flood-after-switch", "5A", "--no-traffic"});
  EXPECT_EQ(Hex(display.Ask(H("02 07 16 01"), 9)), Hex(Bytes("HV520-MK") + '\0'));
  display.Line().Send(H("02 07 04 00 01 C2 00"));
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["baud"] == 115200; }));
  display.Line().SetSpeed(115200);
  display.Line().Send(H("07 07 07 07"));
  const Bytes flood = display.Line().Read(16 * 1024, seconds(10));
  EXPECT_EQ(flood, Bytes(16 * 1024, 0x5A)) << "no A among them";
  display.Line().Send(H("02 07 04 00 00 25 80"));
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["baud"] == 9600; }));
  display.Line().SetSpeed(9600);
  display.Line().ReadQuiet();  // what was on its way
  EXPECT_EQ(Hex(display.Ask(H("02 07 16 01"), 9)), Hex(Bytes("HV520-MK") + '\0'));
}

// ---- The line and the process -------------------------------------------------------

// The exchange is long enough on the wire (half a second) that a slow or
// loaded machine does not reach the bound without the pacing.
TEST(Line, LineRateTakesTheWireTimeOfEachByte) {
  SimLine display({"--line-rate"});
  const Bytes text(480, 'A');
  // 484 bytes of 10 bits are 4840 bits, which take 504.17 ms at 9600 baud. The bound is rounded
  // down, so exact pacing passes.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Hex(display.Ask(text + H("02 0E"), 2)), "022C");
  // 482 bytes in and 2 bytes out at 9600 baud, 10 bits each: at least 504 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(504));
}

// Like a serial port: what the display sent while the port was closed does
// not wait for the next opening.
TEST(Line, AnswersNotReadBeforeTheCloseAreGone) {
  // Uses the bare process instead of SimLine, because the test itself must close the port and open
  // it again.
  SimProcess sim;
  {
    PosixLine line(sim.PortPath());
    line.Send(H("02 0E"));
    // The answer must have left the simulator before the port closes; otherwise it could be sent
    // later and prove nothing about old input.
    ASSERT_TRUE(sim.WaitForState([](const json& s) { return s["tx_hex"] == "022C"; }));
    EXPECT_TRUE(sim.State()["tty"]["open"]);
  }
  // The simulator notices the close with a delay. Opening again before that could merge the two
  // openings into one and find the old answer still waiting.
  ASSERT_TRUE(sim.WaitForState([](const json& s) { return s["tty"]["open"] == false; }));
  PosixLine again(sim.PortPath());
  ASSERT_TRUE(sim.WaitForState([](const json& s) { return s["tty"]["opens"] == 2; }));
  EXPECT_EQ(Hex(again.ReadQuiet()), "");
}

// The pseudo-terminal would keep the exclusive use that a tool took for as
// long as the simulator holds it, and a tool without root rights could never
// open the port again.
TEST(Line, ExclusiveUseEndsWithTheClose) {
  SimProcess sim;
  {
    PosixLine line(sim.PortPath());
    // The flag belongs to the terminal, not to this descriptor, so closing the line alone does not
    // clear it while the simulator keeps its side open.
    ASSERT_EQ(::ioctl(line.Fd(), TIOCEXCL), 0);
  }
  // Starts at 1 so that the loop runs at least once. It then polls for up to 200 times 10 ms,
  // since the simulator lifts the flag some time after the close.
  int exclusive = 1;
  for (int i = 0; i < 200 && exclusive != 0; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    PosixLine probe(sim.PortPath());  // root may open it all the same
    ASSERT_EQ(::ioctl(probe.Fd(), TIOCGEXCL, &exclusive), 0);
  }
  EXPECT_EQ(exclusive, 0);
}

// Regression: a second program that opened the port in use and was refused
// (it finds the lock of the tool that holds the port) emptied the display's
// input, taking the block request from under the running transfer, and
// lifted the tool's exclusive use.
TEST(Line, RegressionRefusedOpenTookTheTransfersInputAndLiftedItsExclusiveUse) {
  SimLine display;
  const int toolFd = display.Line().Fd();
  ASSERT_EQ(::ioctl(toolFd, TIOCEXCL), 0);
  // Takes the port the way the holding tool does, with both the exclusive flag and the file lock.
  ASSERT_EQ(::flock(toolFd, LOCK_EX | LOCK_NB), 0);
  const Bytes file = TestFile(600);
  StartItem(display, 0x00032000, file.size());
  int waiting = 0;
  for (int i = 0; i < 300 && waiting < 16; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    // FIONREAD counts the waiting bytes without taking them, so the request stays in the input for
    // the second open to endanger.
    ASSERT_EQ(::ioctl(toolFd, FIONREAD, &waiting), 0);
  }
  ASSERT_EQ(waiting, 16) << "the first block request did not come";

  {
    PosixLine second(display.Sim().PortPath());  // root may open it all the same
    // A file lock belongs to one opening of the file, so the second opening is refused even within
    // the same process.
    EXPECT_NE(::flock(second.Fd(), LOCK_EX | LOCK_NB), 0);
  }
  // Whatever the simulator does on a close has happened once this count is reached; checking
  // earlier could miss the damage.
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["tty"]["closes"] == 1; }));

  const Served served = ServeItem(display, file);
  // Block 0 at the front shows that the waiting request survived. Had it been lost, ServeItem
  // would have run out of time with no requests.
  EXPECT_EQ(served.requests, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(Hex(served.end), Hex(DownloadEnd(CRC16(file))));
  // Starts at the opposite of the expected value, so only the ioctl can make the check below pass.
  int exclusive = 0;
  ASSERT_EQ(::ioctl(toolFd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);
}

TEST(Process, RegistersItsPortWhileItRuns) {
  auto sim = std::make_unique<SimProcess>();
  const std::string port = sim->PortPath();
  const auto listed = [&port] {
    const auto ports = ListVirtualPorts();
    return std::find(ports.begin(), ports.end(), port) != ports.end();
  };
  EXPECT_TRUE(listed());
  EXPECT_EQ(sim->State()["port"], port);
  // Its own entry is what must go: a simulator of a test running beside this
  // one may take the same pseudo-terminal number as soon as it is free.
  const std::string entry = VirtualPortDir() + "/" + std::to_string(sim->Pid());
  // The entry must exist before the stop, or its absence afterwards would prove nothing.
  ASSERT_EQ(::access(entry.c_str(), F_OK), 0);
  const int status = sim->Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(::access(entry.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace lumora::simtest
