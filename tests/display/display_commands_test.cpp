// The display commands against the simulated display over its pseudo-terminal:
// opening and closing the port, answers, and a few frames on the round trip
// (display_frames_test.cpp checks every frame's bytes).
#include "display/display_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <utility>

#include "case_names.h"
#include "common/hex.h"
#include "display/screen_actions.h"
#include "serial/serial_link.h"
#include "settings/catalogue.h"
#include "sim_display.h"

namespace lumora {
namespace {

using nlohmann::json;
using Operation = std::function<OpResult(SerialContext&)>;

// The leading space is part of the text, and the tests compare it exactly.
const std::string kOpenErrorText = " Error opening serial port!";

// ---- Frames of the commands without an answer -----------------------------

struct CommandCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within its suite.
  const char* name;
  Operation operation;
  std::string expectedHex;  // what the display receives
};
// Test names carry the case name; print it instead of raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class FrameTest : public ::testing::TestWithParam<CommandCase> {};

// Each command writes its frame, succeeds with "OK" and closes the port; a
// clear sent afterwards shows that nothing more (or less) went out.
TEST_P(FrameTest, SendsExactlyItsFrameAndClosesThePort) {
  const CommandCase& c = GetParam();
  SimDisplay display;
  const OpResult sent = c.operation(display.ctx);
  ASSERT_TRUE(sent) << sent.error;
  EXPECT_EQ(sent.error, "OK");
  EXPECT_FALSE(display.ctx.DisplayPort) << "the port stayed open";
  const OpResult cleared = ClearDisplay(display.ctx);
  ASSERT_TRUE(cleared) << cleared.error;
  display.WaitReceived(c.expectedHex + "0C");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FrameTest,
    ::testing::Values(
        CommandCase{"EmptyTextWritesNothing", [](SerialContext& c) { return ShowText(c, ""); }, ""},
        CommandCase{"TextAtRow2Column5ColumnFirst",
                    [](SerialContext& c) { return ShowTextAt(c, 2, 5, "AB"); }, "1F2405024142"},
        CommandCase{"Brightness9SentAs4", [](SerialContext& c) { return SetBrightness(c, 9); },
                    "1F5804"},
        CommandCase{"RawBytesWithNulUnchanged",
                    [](SerialContext& c) {
                      return SendRawBytes(c, MakeBytes({0x00, 0xAA, 0x00, 0xFF}));
                    },
                    "00AA00FF"},
        CommandCase{"PatternA0Sends41Bytes",
                    [](SerialContext& c) { return SendTestPattern(c, 202); },
                    "0BA0A1A2A3A4A5A6A7A8A9AAABACADAEAF20202020"
                    "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF20202020"},
        CommandCase{"TestTextAtRow2Column1InCp437",
                    [](SerialContext& c) {
                      return SendTestText(c, u"1234567890ABCDEFGHIJ", 437, TextPosition{2, 1});
                    },
                    "1F240102"
                    "31323334353637383930"
                    "4142434445464748494A"}),
    CaseName());

// ---- Firmware version --------------------------------------------------------

struct VersionCase {
  const char* name;
  // Switches for the simulated display. With none it answers as firmware 30.
  std::vector<std::string> simArgs;
  bool ok;
  // What the output parameter must hold afterwards; -1 when no usable answer came.
  int version;
  const char* errStr;
};
// GoogleTest finds this overload through the argument's namespace, so it must stay in the same
// namespace as the struct.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, ReadsTheAnswerAndClosesThePort) {
  const VersionCase& c = GetParam();
  SimDisplay display(c.simArgs);
  int version = 99;
  const OpResult read = ReadFirmwareVersion(display.ctx, version);
  EXPECT_EQ(read.ok, c.ok);
  EXPECT_EQ(version, c.version);
  EXPECT_EQ(read.error, c.errStr);
  EXPECT_FALSE(display.ctx.DisplayPort);
  display.WaitReceived("020E");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VersionTest,
    ::testing::Values(VersionCase{"Version30", {}, true, 30, "OK"},
                      VersionCase{"Version0", {"--firmware-version", "0"}, true, 0, "OK"},
                      VersionCase{"Version18", {"--firmware-version", "18"}, true, 18, "OK"},
                      VersionCase{
                          "WrongLeadByte", {"--wrong-version"}, false, -1, "Read Version Error !"},
                      VersionCase{"NoAnswer", {"--silent"}, false, -1, "Read Version Error !"}),
    CaseName());

// ---- Character set and code page: the numbering follows the firmware -------

CharacterSetChoice ChoiceOf(const char* interChar, const char* codePage) {
  // The result of each lookup is used as an index straight away, so both names must be ones that
  // the tables hold.
  const TInterChars& set = InterChars[FindInterCharByName(interChar)];
  const TCodePages& page = CodePages[FindCodePageByName(codePage)];
  // Both page numbers travel along, because which of them applies is known only once the firmware
  // has been asked. Each number fills one byte of its frame, hence the casts.
  return {static_cast<uint8_t>(set.InterCharNo), static_cast<uint8_t>(page.CodePageNoOld),
          static_cast<uint8_t>(page.CodePageNoNew)};
}

// A display, the user's choice and what SendCharacterSet must make of the two.
struct CharsetCase {
  const char* name;
  std::vector<std::string> simArgs;
  // Counts only when no version could be read. The rows where the display answers set it against
  // the version, to show that the version wins.
  int firmwareChoice;
  CharacterSetChoice choice;
  // The version reported in the outcome, -1 without an answer.
  int version;
  const char* framesHex;  // after the version query 02 0E
  const char* numbering;  // as the display recorded it
};
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class CharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTest, ChoosesTheNumberingAndSendsSetThenPage) {
  const CharsetCase& c = GetParam();
  SimDisplay display(c.simArgs);
  CharacterSetOutcome outcome;
  const OpResult sent = SendCharacterSet(display.ctx, c.choice, c.firmwareChoice, outcome);
  ASSERT_TRUE(sent) << sent.error;
  EXPECT_EQ(outcome.version, c.version);
  EXPECT_FALSE(display.ctx.DisplayPort);
  const json state = display.WaitReceived(std::string("020E") + c.framesHex);
  EXPECT_EQ(state["numbering"], c.numbering);
  EXPECT_EQ(state["interchar"], c.choice.interCharNo);
}

const CharacterSetChoice kRussia = ChoiceOf("Russia", "CP866");  // 12; old 15, new 17

INSTANTIATE_TEST_SUITE_P(
    Firmware, CharsetTest,
    ::testing::Values(
        CharsetCase{"Version30New", {}, kFirmwareBelow30, kRussia, 30, "02050C020611", "new"},
        CharsetCase{"Version0Old",
                    {"--firmware-version", "0"},
                    kFirmwareFrom30,
                    kRussia,
                    0,
                    "1B520C1B740F",
                    "old"},
        CharsetCase{"Version18Old",
                    {"--firmware-version", "18"},
                    kFirmwareFrom30,
                    kRussia,
                    18,
                    "1B520C1B740F",
                    "old"},
        CharsetCase{"NoAnswerTakesChoiceNew",
                    {"--silent"},
                    kFirmwareFrom30,
                    kRussia,
                    -1,
                    "02050C020611",
                    "new"},
        CharsetCase{"NoAnswerTakesChoiceOld",
                    {"--silent"},
                    kFirmwareBelow30,
                    kRussia,
                    -1,
                    "1B520C1B740F",
                    "old"},
        CharsetCase{"Cp874OldIsNumber0",
                    {"--firmware-version", "18"},
                    kFirmwareFrom30,
                    ChoiceOf("USA", "CP874"),
                    18,
                    "1B52001B7400",
                    "old"}),
    CaseName());

TEST(CharsetFailure, ClosedPortStopsBeforeTheCodePage) {
  SerialContext ctx;
  ctx.SelectedPort = "/dev/lumora-no-such-port";
  CharacterSetOutcome outcome;
  const OpResult sent = SendCharacterSet(ctx, kRussia, kFirmwareFrom30, outcome);
  EXPECT_FALSE(sent);
  EXPECT_EQ(sent.error, kOpenErrorText);
  EXPECT_EQ(sent.openFailure.reason, "No such file or directory");
  EXPECT_EQ(outcome.version, -1);
}

// ---- Date check ----------------------------------------------------------------

// 16 July 2020: stamp 02 00 00 07 01 06, the display answers the CRC's low byte 37h.
const char* const kStamp = "020000070106";
// Two upper-case hex digits, the form in which the answer's first byte is compared.
const char* const kExpected = "37";
// The command's four bytes 1B EF 02 00, then the six of the stamp. One side must be a std::string,
// since two character pointers cannot be added.
const std::string kDateFrameHex = std::string("1BEF0200") + kStamp;

TEST(DateCheck, PassLeavesThePortOpenForTheNextCommand) {
  SimDisplay display;
  const OpResult checked = SendDateCheck(display.ctx, kStamp, kExpected);
  ASSERT_TRUE(checked) << checked.error;
  EXPECT_TRUE(display.ctx.DisplayPort);
  // The next command goes out on that opening and closes it, even after the
  // choice of port has changed.
  display.ctx.SelectedPort = "/dev/lumora-no-such-port";
  const OpResult sent = SendRawBytes(display.ctx, MakeBytes({0x41}));
  ASSERT_TRUE(sent) << sent.error;
  EXPECT_FALSE(display.ctx.DisplayPort);
  display.WaitReceived(kDateFrameHex + "41");
}

// One way for the check to fail: the display misbehaves through simArgs, or expected differs from
// its correct answer.
struct DateFailureCase {
  const char* name;
  std::vector<std::string> simArgs;
  const char* expected;
  const char* errStr;
};
void PrintTo(const DateFailureCase& c, std::ostream* os) { *os << c.name; }

class DateCheckFailureTest : public ::testing::TestWithParam<DateFailureCase> {};

// A failed check closes the port, so the port can be opened again at once
// (by a retry or by a transfer) and nothing is sent on a stale opening.
TEST_P(DateCheckFailureTest, FailsAndClosesThePort) {
  const DateFailureCase& c = GetParam();
  SimDisplay display(c.simArgs);
  const OpResult checked = SendDateCheck(display.ctx, kStamp, c.expected);
  EXPECT_FALSE(checked);
  EXPECT_EQ(checked.error, c.errStr);
  EXPECT_FALSE(checked.openFailure.failed) << "the port did open";
  EXPECT_FALSE(display.ctx.DisplayPort);
  CommHandle other;
  EXPECT_TRUE(OpenCommPort(other, display.sim().PortPath(), 9600));
  CloseCommHandle(other);
  display.WaitReceived(kDateFrameHex);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DateCheckFailureTest,
    ::testing::Values(
        DateFailureCase{"WrongAnswer", {"--wrong-date-check"}, kExpected, "Check Error"},
        // The comparison is exact: lower-case hex never matches.
        DateFailureCase{"ExpectedInLowerCase", {}, "3a", "Check Error"},
        DateFailureCase{"NoAnswer", {"--silent"}, kExpected, "Failed to read data"}),
    CaseName());

// ---- Port that cannot be opened ---------------------------------------------

struct OpenFailureCase {
  const char* name;
  const char* port;    // nullptr: the simulator's port, held by another handle
  const char* reason;  // the system's, as the port gave it
  int systemError;
};

class OpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

// Every kind of operation fails with the open text and hands back the
// port's own failure unchanged (what the window and the command line add
// below the text), and nothing reaches the display.
TEST_P(OpenFailureTest, FailsWithTheOpenTextAndThePortsReasonAndWritesNothing) {
  const OpenFailureCase& c = GetParam();
  SimDisplay display;
  CommHandle holder;
  if (c.port == nullptr) {
    ASSERT_TRUE(OpenCommPort(holder, display.sim().PortPath(), 9600));
  } else {
    display.ctx.SelectedPort = c.port;
  }
  int version = 0;
  CharacterSetOutcome outcome;
  const std::pair<const char*, Operation> operations[] = {
      {"ClearDisplay", [](SerialContext& ctx) { return ClearDisplay(ctx); }},
      {"ReadFirmwareVersion",
       [&version](SerialContext& ctx) { return ReadFirmwareVersion(ctx, version); }},
      {"SendTestText", [](SerialContext& ctx) { return SendTestText(ctx, u"A", 437, {}); }},
      {"SendCharacterSet",
       [&outcome](SerialContext& ctx) {
         return SendCharacterSet(ctx, kRussia, kFirmwareFrom30, outcome);
       }},
      {"SendDateCheck", [](SerialContext& ctx) { return SendDateCheck(ctx, kStamp, kExpected); }},
  };
  for (const auto& [what, operation] : operations) {
    const OpResult result = operation(display.ctx);
    EXPECT_FALSE(result) << what;
    EXPECT_EQ(result.error, kOpenErrorText) << what;
    EXPECT_TRUE(result.openFailure.failed) << what;
    EXPECT_EQ(result.openFailure.reason, c.reason) << what;
    EXPECT_EQ(result.openFailure.systemError, c.systemError) << what;
    EXPECT_FALSE(display.ctx.DisplayPort) << what;
  }
  EXPECT_EQ(version, -1);
  // Nothing reached the display: the next command's frame is the first it gets.
  CloseCommHandle(holder);
  display.ctx.SelectedPort = display.sim().PortPath();
  const OpResult restarted = RestartDisplay(display.ctx);
  ASSERT_TRUE(restarted) << restarted.error;
  display.WaitReceived("021DAA55");
}

INSTANTIATE_TEST_SUITE_P(Ports, OpenFailureTest,
                         ::testing::Values(OpenFailureCase{"EmptyName", "", "", 0},
                                           OpenFailureCase{"Missing", "/dev/lumora-no-such-port",
                                                           "No such file or directory", ENOENT},
                                           OpenFailureCase{"HeldByAnotherHandle", nullptr,
                                                           "Device or resource busy", EBUSY}),
                         CaseName());

}  // namespace
}  // namespace lumora
