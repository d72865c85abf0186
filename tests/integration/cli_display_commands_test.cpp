// lumora-cli's display commands against the simulated display: the bytes
// that arrive, the display's resulting state and what the command prints.
#include <gtest/gtest.h>

#include <ostream>

#include "case_names.h"
#include "cli_fixture.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

// One expectation on the display's state after a command. The value is JSON, so one list can hold
// a row of text beside a number, as TextAtRow2Column5 does with "/screen/1" and "/cursor/col".
struct StateCheck {
  const char* pointer;  // JSON pointer into the simulator's state
  json value;
};

// One run of the command line. rxHex is the bytes in order as upper-case hex pairs without blanks,
// the version query 020E included where a command asks first; an empty state list leaves only
// bytes, exit code and stdout to check.
struct CommandCase {
  const char* name;
  std::vector<std::string> simArgs;
  std::vector<std::string> cliArgs;
  std::string rxHex;
  std::vector<StateCheck> state;
  std::string out;  // expected stdout
};
// Test names carry the case name; print it instead of raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CliDisplayCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CliDisplayCommandTest, BytesArriveAndTheDisplayFollows) {
  const CommandCase& c = GetParam();
  CliOnSim display(c.simArgs);
  const CliResult result = display.Run(c.cliArgs);
  // Ends the case here on a failed run, so that it does not go on to wait for bytes that may never
  // come.
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.out, c.out);
  // The state checked below is the one this wait returns, so it already includes the effect of the
  // expected bytes.
  const json state = display.WaitReceived(c.rxHex);
  for (const StateCheck& check : c.state) {
    // The state is const, so a pointer must name an entry that exists: a lookup in it cannot add a
    // missing one.
    EXPECT_EQ(state[json::json_pointer(check.pointer)], check.value) << check.pointer;
  }
}

// A row of the screen is compared with its padding, 20 characters in all: "Hello" needs 15 blanks
// after it.
const std::string kBlank(20, ' ');

// With a hex pair as the piece, times counts bytes: Repeat("78", 40) is the 80 hex digits of forty
// "x". Zero times gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// TextAtRow2Column5 shows the order on the wire: 1F 24, column 05, row 02, then 41 42. Two
// characters from column 5 leave the cursor at 7. The charset cases differ by numbering: firmware
// 30 gets 02 05 and 02 06, firmware 18 gets 1B 52 and 1B 74, and a silent display gets what
// --firmware says. PatternA0 sends 0B and two rows of 16 codes and 4 blanks each.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliDisplayCommandTest,
    ::testing::Values(
        CommandCase{"Clear", {}, {"clear"}, "0C", {{"/screen/0", kBlank}}, ""},
        CommandCase{"TextAtTheCursor",
                    {},
                    {"text", "Hello"},
                    "48656C6C6F",
                    {{"/screen/0", "Hello" + std::string(15, ' ')}},
                    ""},
        CommandCase{"TextAtRow2Column5",
                    {},
                    {"text", "--at", "2", "5", "AB"},
                    "1F2405024142",
                    {{"/screen/1", "    AB" + std::string(14, ' ')}, {"/cursor/col", 7}},
                    ""},
        CommandCase{
            "TextInCp866", {}, {"text", "--codepage", "CP866", "Привет"}, "8FE0A8A2A5E2", {}, ""},
        CommandCase{"CharactersOutsideTheCodePageGoOutAsQuestionMarks",
                    {},
                    {"text", "A€B中"},
                    "413F423F",
                    {},
                    ""},
        CommandCase{"EmptyTextIsOneNulByte", {}, {"text", ""}, "00", {}, ""},
        CommandCase{"PatternA0",
                    {},
                    {"pattern", "a0"},
                    "0BA0A1A2A3A4A5A6A7A8A9AAABACADAEAF20202020"
                    "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF20202020",
                    {{"/screen_hex/0", "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF20202020"}},
                    ""},
        CommandCase{"Brightness100", {}, {"brightness", "100"}, "1F5804", {{"/brightness", 4}}, ""},
        CommandCase{
            "Brightness20Percent", {}, {"brightness", "20%"}, "1F5801", {{"/brightness", 1}}, ""},
        CommandCase{"CharsetWithItsOwnCodePage",
                    {},
                    {"charset", "--interchar", "Russia"},
                    "020E"
                    "02050C"
                    "020611",
                    {{"/interchar", 12}, {"/codepage", 17}, {"/numbering", "new"}},
                    "lumora-cli: Setting Success!\n"},
        CommandCase{"CharsetOldFirmwareCp874",
                    {"--firmware-version", "18"},
                    {"charset", "--interchar", "usa", "--codepage", "CP874"},
                    "020E"
                    "1B5200"
                    "1B7400",
                    {{"/numbering", "old"}},
                    "lumora-cli: Setting Success!\n"},
        CommandCase{"CharsetVersionUnreadTakesFirmwareChoice",
                    {"--silent"},
                    {"charset", "--interchar", "Greek", "--firmware", "old"},
                    "020E"
                    "1B520D"
                    "1B7411",  // Greek's own code page CP737: old number 17
                    {{"/numbering", "old"}},
                    "lumora-cli: Setting Success!\n"},
        CommandCase{"Restart", {}, {"restart"}, "021DAA55", {{"/restarts", 1}}, ""},
        CommandCase{"Version", {}, {"version"}, "020E", {}, "30\n"},
        CommandCase{
            "VersionBelow30", {"--firmware-version", "18"}, {"version"}, "020E", {}, "18\n"}),
    CaseName());

// A text the display cannot show as typed still goes out (exit 0), and a
// warning on stderr names what changed.
TEST(CliDisplayCommands, ChangedTextGoesOutWithAWarning) {
  // err is the whole of stderr, compared exactly, so an empty one means that no warning may
  // appear.
  struct Case {
    std::vector<std::string> args;
    std::string rxHex;
    std::string err;
  };
  // CP437 is the code page in force when the command names none.
  const std::string lacks = "lumora-cli: warning: CP437 lacks ";
  const std::string cut = "lumora-cli: warning: the display takes 40 characters: ";
  // A character is named once however often it occurs: "€" is there twice in the first text, and
  // the "?" typed by the user goes out as 3F without being named. Exactly 40 characters give no
  // warning. The limit counts characters, also from row 2: 38 dots and "abcd" make 42, so "cd"
  // goes. In the last text "Ж" is the 40th character; "€" appears in both warnings, the code
  // page's first, although it is cut off.
  const std::vector<Case> cases = {
      {{"text", "A€B中€?"}, "413F423F3F3F", lacks + "\"€中\": the display shows \"?\" instead\n"},
      {{"text", std::string(40, 'x')}, Repeat("78", 40), ""},
      {{"text", "--at", "2", "1", std::string(38, '.') + "abcd"},
       "1F240102" + Repeat("2E", 38) + "6162",
       cut + "\"cd\" was cut off\n"},
      {{"text", "--codepage", "CP866", std::string(39, '-') + "ЖЯ€"},
       Repeat("2D", 39) + "86",
       "lumora-cli: warning: CP866 lacks \"€\": the display shows \"?\" instead\n" + cut +
           "\"Я€\" was cut off\n"},
  };
  for (const Case& c : cases) {
    // A new display for each text, so that the bytes received are those of one command alone.
    CliOnSim display;
    const CliResult result = display.Run(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.err, c.err);
    display.WaitReceived(c.rxHex);
  }
}

TEST(CliDisplayCommands, TraceShowsTheFramesOnStderr) {
  CliOnSim display;
  const CliResult result = display.Run({"--trace", "version"});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  // Only the start of the answer is looked for, and each direction by its own arrow; the order of
  // the two lines is not checked.
  EXPECT_NE(result.err.find("----> 020E"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("<---- 022C"), std::string::npos) << result.err;
}

TEST(CliDisplayCommands, VersionWithoutAnAnswerFails) {
  CliOnSim display({"--silent"});
  const CliResult result = display.Run({"version"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  // rfind from position 0 tests for a prefix: the error must come first, and more text may follow
  // it.
  EXPECT_EQ(result.err.rfind("lumora-cli: Read Version Error !\n", 0), 0u) << result.err;
  EXPECT_EQ(result.out, "");
}

// The numbering of --firmware stands in for the version the display did not
// give; "Setting Success!" stays, and a warning says what was assumed and how
// to find the display, with the port and speed given.
TEST(CliDisplayCommands, CharsetWithoutAVersionWarnsWhatItAssumed) {
  // An empty rxHex means that the bytes received are not checked.
  struct Case {
    const char* name;
    std::vector<std::string> simArgs;
    std::vector<std::string> cliArgs;
    std::string rxHex;
    std::string warning;  // after "at ", with PORT for the simulator's port
  };
  // A silent display still takes the bytes, so its settings are checked in the old numbering. The
  // second display runs at 115200 while the command sends at 9600; no --firmware is given there,
  // so the new numbering is assumed. The advice repeats --baud only where the command line had it.
  const std::vector<Case> cases = {
      {"SilentDisplay",
       {"--silent"},
       {"charset", "--interchar", "usa", "--firmware", "old"},
       "020E1B52001B7400",
       "9600 baud; the settings were sent in the old numbering (--firmware old, version below "
       "30); 'lumora-cli --port PORT detect' finds the display"},
      {"DisplayLeftAt115200",
       {"--baud", "115200"},
       {"--baud", "9600", "charset", "--interchar", "usa"},
       "",
       "9600 baud; the settings were sent in the new numbering (--firmware new, version 30 or "
       "later); 'lumora-cli --port PORT --baud 9600 detect' finds the display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliOnSim display(c.simArgs);
    const CliResult result = display.Run(c.cliArgs);
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, "lumora-cli: Setting Success!\n");
    std::string warning = c.warning;
    // Each warning must contain PORT: without it find gives npos and replace throws. Only the
    // first one is replaced.
    warning.replace(warning.find("PORT"), 4, display.sim().PortPath());
    EXPECT_EQ(result.err, "lumora-cli: the display did not answer its firmware version query at " +
                              warning + "\n");
    if (!c.rxHex.empty()) display.WaitReceived(c.rxHex);
  }
  // The counterpart: a display that answers its version query gets the same command without any
  // warning.
  CliOnSim answering;
  const CliResult answered = answering.Run({"charset", "--interchar", "usa"});
  EXPECT_EQ(answered.exitCode, 0) << Describe(answered);
  EXPECT_EQ(answered.err, "");
}

// A running simulator is marked as one; the probe asks only the port given
// (it sends bytes), and shows what answered there.
TEST(CliInfoCommands, PortsMarkTheSimulatorAndCatalogueTheTables) {
  CliOnSim display;
  // A second simulator that no command names, there to show that the probe leaves other ports
  // alone.
  SimProcess other;
  const std::string marked = "lumora-sim (simulated display)";
  const CliResult ports = display.RunBare({"ports"});
  ASSERT_EQ(ports.exitCode, 0) << Describe(ports);
  EXPECT_EQ(PortListing(ports.out, display.sim().PortPath()), marked) << ports.out;
  EXPECT_EQ(PortListing(ports.out, other.PortPath()), marked) << ports.out;

  const CliResult probed = display.Run({"ports", "--probe"});
  ASSERT_EQ(probed.exitCode, 0) << Describe(probed);
  EXPECT_EQ(PortListing(probed.out, display.sim().PortPath()), marked + "; firmware 30 at 9600")
      << probed.out;
  // The other port keeps its plain mark, without a firmware or speed, and below it must have
  // received no byte at all.
  EXPECT_EQ(PortListing(probed.out, other.PortPath()), marked) << probed.out;
  display.WaitReceived("020E");
  EXPECT_EQ(other.State()["rx_hex"], "");

  const CliResult catalogue = display.RunBare({"catalogue"});
  ASSERT_EQ(catalogue.exitCode, 0) << Describe(catalogue);
  // A sample of names that must appear somewhere in the listing; their order and the rest of the
  // output are left open.
  for (const char* name : {"115200", "EPSON Esc/POS", "Baltic States", "CP737_S1", "WCP1258"}) {
    EXPECT_NE(catalogue.out.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace lumora::clitest
