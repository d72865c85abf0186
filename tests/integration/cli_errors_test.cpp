// lumora-cli on bad input: a clear message, exit 1, and nothing sent to the
// display; usage errors exit 2 with the short usage text. Every line on
// stderr starts with "lumora-cli: ".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>

#include "case_names.h"
#include "cli_fixture.h"
#include "serial/serial_link.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

const std::string kOpenError = kPrefix + " Error opening serial port!\n";

std::string RandomBytes(size_t count) {
  std::mt19937 random(20200716);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- Ports ---------------------------------------------------------------------

struct PortCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;  // the system's text, first on stderr
  const char* reason;   // the line after it
};
// Test names carry the case name; print it instead of raw bytes.
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class CliPortErrorTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(CliPortErrorTest, OpenTextThenTheReason) {
  CliOnSim display;
  const CliResult result = display.RunBare(GetParam().args);
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.err.rfind(GetParam().message, 0), 0u) << result.err;
  EXPECT_TRUE(Contains(result.err, GetParam().message + GetParam().reason)) << result.err;
  display.ExpectNothingReceived();
}

INSTANTIATE_TEST_SUITE_P(Ports, CliPortErrorTest,
                         ::testing::Values(PortCase{
                             "MissingPort",
                             {"--port", "/dev/lumora-no-such-port", "settings", "download"},
                             kPrefix + "Basic Setting Failed,  Error opening serial port!\n",
                             "lumora-cli: /dev/lumora-no-such-port: No such file or directory\n"
                             "lumora-cli: No such port here: 'lumora-cli ports' lists the serial "
                             "ports.\n"}),
                         CaseName());

// While another program (here the tool's own opening) holds the port, a
// second user of it fails with the open text and the system's reason, and
// the display gets nothing from it.
TEST(CliPortErrors, BusyPort) {
  CliOnSim display;
  CommHandle holder;
  ASSERT_TRUE(OpenCommPort(holder, display.sim().PortPath(), 9600));
  const CliResult result = display.Run({"restart"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.err.rfind(kOpenError, 0), 0u) << result.err;
  EXPECT_TRUE(Contains(result.err, kPrefix + display.sim().PortPath() + ": ")) << result.err;
  // The holder (this test's own process) is named with its process id.
  EXPECT_TRUE(Contains(result.err, "Another program holds the port: ")) << result.err;
  EXPECT_TRUE(Contains(result.err, " (process " + std::to_string(getpid()) + ")")) << result.err;
  CloseCommHandle(holder);
  display.ExpectNothingReceived();
}

// A run on several ports names each port once on a line.
TEST(CliPortErrors, SeveralMissingPortsNamedOnceALine) {
  CliOnSim display;
  const std::string port = "/dev/lumora-no-such-port";
  const CliResult result = display.RunBare({"--port", port, "--port", port + "2", "clear"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_TRUE(Contains(result.err, kPrefix + port + ": No such file or directory\n")) << result.err;
  EXPECT_FALSE(Contains(result.err, port + ": " + port)) << result.err;
}

// A user refused the port gets the system's reason and a hint that follows
// from the port's owner, group and mode: join the group only where the group
// may read and write the port. The port is made to look like each kind of
// device: a serial port of the group dialout (20), one of root's alone, and a
// terminal of the group tty (5), which may only write to it.
TEST(CliPortErrors, PermissionDeniedHintFollowsThePortsOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
  const struct {
    gid_t group;
    mode_t mode;
    std::string hint;  // PORT stands for the port
  } cases[] = {
      {20, 0660,
       "Your user may not open this port: add it to the port's group (dialout) with 'sudo "
       "usermod -aG dialout $USER', then log in again. 'lumora-cli doctor' checks everything "
       "else that stands in the way.\n"},
      {0, 0600,
       "Only root can open PORT (owner root, group root, mode 600); its group may not read and "
       "write it. Run the command as root, or give your user access as root: 'sudo chown $USER "
       "PORT' (until the port is made again; a udev rule keeps it). 'lumora-cli doctor' checks "
       "everything else that stands in the way.\n"},
      {5, 0620,
       "Only root can open PORT (owner root, group tty, mode 620); its group may not read and "
       "write it. Run the command as root, or give your user access as root: 'sudo chown $USER "
       "PORT' (until the port is made again; a udev rule keeps it). 'lumora-cli doctor' checks "
       "everything else that stands in the way.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    CliOnSim display;
    const std::string port = display.sim().PortPath();
    ASSERT_EQ(chown(port.c_str(), 0, c.group), 0);
    ASSERT_EQ(chmod(port.c_str(), c.mode), 0);
    const CliResult result =
        RunCliAsNobody({"--port", port, "clear"}, "/nonexistent/lumora-config");
    EXPECT_EQ(result.exitCode, 1) << Describe(result);
    EXPECT_EQ(result.err, kOpenError + kPrefix + port + ": Permission denied\n" + kPrefix +
                              WithPort(c.hint, port));
    display.ExpectNothingReceived();
  }
}

// ---- Settings files and names -------------------------------------------------

struct InputCase {
  const char* name;
  const char* fileContent;        // nullptr: no file; written to input.ini otherwise
  std::vector<std::string> args;  // "FILE" stands for the file's path, "FOLDER" for a folder
  const char* message;            // expected on stderr
  const char* reason = "";        // expected on stderr as well: why the file could not be read
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class CliInputErrorTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(CliInputErrorTest, ClearMessageAndNothingSent) {
  const InputCase& c = GetParam();
  CliOnSim display;
  const std::string file = display.TempFile("input.ini");
  if (c.fileContent != nullptr) WriteTestFile(file, c.fileContent);
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    if (arg == "FILE") arg = file;
    if (arg == "FOLDER") {
      arg = display.TempFile("folder");
      std::filesystem::create_directory(arg);
    }
  }
  const CliResult result = display.Run(args);
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
  EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
  display.ExpectNothingReceived();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CliInputErrorTest,
    ::testing::Values(
        InputCase{"SettingsFileMissing",
                  nullptr,
                  {"settings", "download", "FILE"},
                  "Load Settings Error!\n",
                  "input.ini: no such file\n"},
        InputCase{"SettingsFileEmpty",
                  "",
                  {"settings", "download", "FILE"},
                  "Load Settings Error!\n",
                  "input.ini: the file is empty\n"},
        InputCase{"SettingsFileIsAFolder",
                  nullptr,
                  {"settings", "save", "out.ini", "--from", "FOLDER"},
                  "Load Settings Error!\n",
                  "folder: is a folder\n"},
        InputCase{"SettingsFileNotJson",
                  "temp1=0\n",
                  {"settings", "download", "FILE"},
                  "Parsing failed!\n"},
        InputCase{"SettingsFileArray",
                  "[1, 2, 3]",
                  {"settings", "download", "FILE"},
                  "Get Settings Failed:"},
        InputCase{"SettingsMemberOfWrongType",
                  R"({"Comm_No": "seven"})",
                  {"settings", "download", "FILE"},
                  "Get Settings Failed:"},
        InputCase{"SaveFromBrokenFile",
                  "{",
                  {"settings", "save", "out.ini", "--from", "FILE"},
                  "Parsing failed!\n"},
        InputCase{"ToolSettingsFileMissing",
                  nullptr,
                  {"--config", "FILE", "clear"},
                  "Cannot read tool settings ",
                  "input.ini: no such file\n"},
        InputCase{"ToolSettingsFileIsAFolder",
                  nullptr,
                  {"--config", "FOLDER", "clear"},
                  "Cannot read tool settings ",
                  "folder: is a folder\n"},
        InputCase{"ToolSettingsFileNotJson", "{oops", {"--config", "FILE", "clear"}, "input.ini"}),
    CaseName());

TEST(CliInputErrors, TenMegabytesOfNoiseAsSettingsFile) {
  CliOnSim display;
  const std::string file = display.TempFile("noise.ini");
  WriteTestFile(file, RandomBytes(10u * 1024u * 1024u));
  const CliResult result = display.Run({"settings", "download", file});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  // The detail names the place and stays one short line: the noise is not echoed.
  const std::string detail = "lumora-cli: " + file + ", line 1, column 1: ";
  EXPECT_TRUE(result.err.starts_with("lumora-cli: Parsing failed!\n" + detail)) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  EXPECT_LT(result.err.size(), 400u) << result.err;
  display.ExpectNothingReceived();
}

TEST(CliInputErrors, SaveIntoAMissingFolderFailsWithTheReason) {
  CliOnSim display;
  const std::string file = display.TempFile("no-such-folder/basic.ini");
  const CliResult result = display.RunBare({"settings", "save", file});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_TRUE(Contains(result.err, "no-such-folder")) << result.err;
  EXPECT_EQ(result.out, "");
}

// A display of a model the tool does not know: the system's text, then the
// name the display gave; nothing is written.
TEST(CliInputErrors, UnknownModelNamesWhatTheDisplayAnswered) {
  CliOnSim display({"--model", "XY-1"});
  const std::string file = display.TempFile("f.bin");
  WriteTestFile(file, std::string(600, 'x'));
  const CliResult result = display.Run({"flash", "CP850", file, "--force"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_TRUE(Contains(result.err, kPrefix + "Not found the devies!Unknown model !\n" + kPrefix +
                                       "the display on " + display.sim().PortPath() +
                                       " named itself \"XY-1\"; the models this tool writes to "
                                       "are HV310--MKA, "))
      << result.err;
  EXPECT_EQ(display.sim().State()["flash"].size(), 0u);
}

// A name that would retitle and clear the terminal, a megabyte long: its
// control bytes are shown escaped and it is cut with a note, on one line.
TEST(CliInputErrors, UnknownModelIsShownEscapedAndCut) {
  const std::string controls = "\x1B]0;owned\x07\x1B[2J";  // 14 bytes
  const std::string name = controls + std::string(1u << 20, 'M');
  const lumora::testing::TempDir folder;
  WriteTestFile(folder.File("model"), name);
  CliOnSim display({"--model-file", folder.File("model"), "--no-traffic"});
  const std::string file = display.TempFile("f.bin");
  WriteTestFile(file, std::string(600, 'x'));
  const CliResult result = display.Run({"flash", "CP850", file, "--force"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  // 23 characters for the controls, then as much of the name as fits in 64.
  const std::string shown = "\\x1B]0;owned\\x07\\x1B[2J" + std::string(41, 'M') + "... (" +
                            std::to_string(name.size() - controls.size() - 41) + " more bytes)";
  EXPECT_TRUE(Contains(result.err, kPrefix + "Not found the devies!Unknown model !\n" + kPrefix +
                                       "the display on " + display.sim().PortPath() +
                                       " named itself \"" + shown + "\"; the models "))
      << result.err.substr(0, 400);
  EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << result.err.substr(0, 400);
  EXPECT_LT(result.err.size(), 600u) << result.err.substr(0, 400);
}

// ---- Usage ---------------------------------------------------------------------

struct UsageCase {
  std::vector<std::string> args;
  std::string message;   // the first line on stderr, after "lumora-cli: "
  bool withPort = true;  // --port <the simulator> in front of args
};

// Every wrong command line exits 2, names what is wrong on its first line and
// ends with the short usage; nothing reaches the display.
TEST(CliUsage, WrongCommandLinesExit2WithAClearMessage) {
  CliOnSim display;
  const std::vector<UsageCase> cases = {
      {{}, "no command given; the commands are: ports, catalogue, version, "},
      {{"frobnicate"}, "unknown command \"frobnicate\"; the commands are: ports, catalogue, "},
      {{"settings", "frob"},
       "unknown command \"frob\"; the commands are: defaults, download or save"},
      {{"settings"}, "'settings' needs one of its commands: defaults, download or save"},
      {{"clear", "--bogus"}, "unknown option \"--bogus\" ('lumora-cli clear --help' lists"},
      {{"clear", "extra"}, "unexpected argument \"extra\""},
      {{"--baud", "1234", "clear"},
       "--baud: \"1234\" is not allowed; choose 9600, 19200, 38400, 57600, 115200 or auto"},
      {{"pattern", "30"}, "FIRST: \"30\" is not allowed; choose 20, 40, 60, 80, A0, C0 or E0"},
      {{"brightness", "50"}, "PERCENT: \"50\" is not allowed; choose 20, 40, 60, 100,"},
      {{"text", "--at", "3", "1", "x"}, "--at: the row must be 1 or 2 and the column 1 to 20"},
      {{"text", "--at", "1", "21", "x"}, "--at: the row must be 1 or 2"},
      {{"text", "--at", "1", "x"}, "--at needs 2 values, got 1"},
      // The value that is wrong, not both joined.
      {{"text", "--at", "one", "1", "x"}, "--at: \"one\" is not a whole number"},
      {{"text", "--at", "1", "y", "x"}, "--at: \"y\" is not a whole number"},
      {{"text", "--at", "1.5", "1", "x"}, "--at: \"1.5\" is not a whole number"},
      {{"text", "--at", "1", "99999999999", "x"}, "--at: \"99999999999\" is not a whole number"},
      {{"text"}, "'text' needs TEXT"},
      {{"text", "-x"}, "'text' needs TEXT (a text that starts with \"-\" goes after \"--\""},
      {{"text", "--codepage", "CP999", "x"},
       "Unknown code page \"CP999\"; choose one of: CP437, CP737, "},
      {{"charset"}, "'charset' needs --interchar"},
      {{"charset", "--interchar", "Atlantis"}, "Unknown character set \"Atlantis\""},
      {{"charset", "--interchar", "USA", "--firmware", "29"},
       "--firmware: \"29\" is not allowed; choose old or new"},
      {{"settings", "save"}, "'settings save' needs FILE"},
      {{"flash", "nosuch", "f.bin"}, "unknown item \"nosuch\""},
      {{"clear"}, "'clear' needs the display's port: give --port NAME or set LUMORA_PORT", false},
      {{"--port", "", "text", "x"}, "'text' needs the display's port", false},
      {{"settings", "download"}, "'settings download' needs the display's port", false},
      {{"fonts"}, "'fonts' needs the display's port", false},
  };
  for (const UsageCase& c : cases) {
    const CliResult result = c.withPort ? display.Run(c.args) : display.RunBare(c.args);
    std::string line;
    for (const auto& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(result.exitCode, 2) << Describe(result);
    EXPECT_EQ(result.err.rfind(kPrefix + c.message, 0), 0u) << result.err;
    EXPECT_TRUE(Contains(result.err, "\nlumora-cli: Usage: lumora-cli")) << result.err;
  }
  display.ExpectNothingReceived();
}

TEST(CliUsage, HelpExits0) {
  CliOnSim display;
  const CliResult all = display.RunBare({"--help"});
  EXPECT_EQ(all.exitCode, 0) << Describe(all);
  EXPECT_TRUE(Contains(all.out, "--port")) << all.out;
  const CliResult one = display.RunBare({"charset", "--help"});
  EXPECT_EQ(one.exitCode, 0) << Describe(one);
  EXPECT_TRUE(Contains(one.out, "--interchar")) << one.out;
}

}  // namespace
}  // namespace lumora::clitest
