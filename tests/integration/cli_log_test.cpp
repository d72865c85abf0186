// --log FILE: what a run told the person, each line with its time, kind and
// port, appended; with --trace the frames too.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

// "2027-01-04T18:05:09.042+01:00 KIND " and the rest of the line.
const std::regex kLogLine(
    R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d)) (info|warning|error|question|trace|result) (.*)$)");

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The parts of a log line: the whole line, its time, the time's offset, the
// kind and the rest.
using LogLine = std::vector<std::string>;

// Every line of the log is whole and of the form above.
std::vector<LogLine> ParsedLines(const std::string& log) {
  std::vector<LogLine> parsed;
  for (const std::string& line : Lines(log)) {
    std::smatch match;
    if (!std::regex_match(line, match, kLogLine)) {
      ADD_FAILURE() << "not a log line: " << line;
      continue;
    }
    parsed.emplace_back(match.begin(), match.end());
  }
  return parsed;
}

TEST(CliLog, AppendsMessagesAndFramesWithTheirTime) {
  CliOnSim display;
  const std::string log = display.TempFile("run.log");
  WriteTestFile(log, "");
  const CliResult first = display.Run({"--log", log, "--trace", "version"});
  ASSERT_EQ(first.exitCode, 0) << Describe(first);
  const std::string afterFirst = ReadTestFile(log);
  const std::string port = display.sim().PortPath();
  EXPECT_NE(afterFirst.find(" trace " + port + ": ----> 020E\n"), std::string::npos) << afterFirst;
  EXPECT_NE(afterFirst.find(" result " + port + ": 30\n"), std::string::npos) << afterFirst;

  const CliResult second =
      display.RunBare({"--log", log, "--port", display.TempFile("no-such-port"), "clear"});
  EXPECT_EQ(second.exitCode, 1);
  const std::string both = ReadTestFile(log);
  ASSERT_EQ(both.rfind(afterFirst, 0), 0u) << "the first run's lines were not kept:\n" << both;
  EXPECT_NE(
      both.find(" error " + display.TempFile("no-such-port") + ":  Error opening serial port!\n"),
      std::string::npos)
      << both;
  ParsedLines(both);
}

// The time is local, with the offset of the zone it was taken in.
TEST(CliLog, TimeCarriesTheZonesOffset) {
  CliOnSim display;
  const struct {
    const char* tz;
    const char* offset;
  } zones[] = {{"TZ=UTC0", "+00:00"}, {"TZ=<+0530>-5:30", "+05:30"}, {"TZ=<-0345>3:45", "-03:45"}};
  for (const auto& zone : zones) {
    const std::string log = display.TempFile(std::string("zone") + zone.offset + ".log");
    const CliResult r = RunCliWithEnv({"--log", log, "--port", display.sim().PortPath(), "version"},
                                      {zone.tz}, display.sim().TempDir());
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    const std::vector<LogLine> lines = ParsedLines(ReadTestFile(log));
    ASSERT_FALSE(lines.empty()) << zone.tz;
    EXPECT_EQ(lines[0][2], zone.offset) << lines[0][0];
  }
}

// A log that cannot be kept stops the run before a byte goes out.
TEST(CliLog, LogThatCannotBeOpenedIsAUsageErrorWithNothingSent) {
  CliOnSim display;
  for (const std::string& log :
       {display.TempFile("no-such-folder/run.log"), display.TempFile("")}) {
    const CliResult r = display.Run({"--log", log, "clear"});
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find(kPrefix + "cannot open log file " + log + ": "), std::string::npos)
        << r.err;
  }
  display.ExpectNothingReceived();
}

// Runs on several ports at once share the log in whole lines, each naming
// its port.
TEST(CliLog, SeveralPortsWriteWholeLines) {
  CliOnSim first;
  SimProcess second;
  const std::string log = first.TempFile("ports.log");
  const std::string a = first.sim().PortPath();
  const std::string b = second.PortPath();
  const CliResult r = first.RunBare(
      {"--log", log, "--trace", "--port", a, "--port", b, "fonts", "--only", "USA", "--fast"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  std::set<std::string> ports;
  for (const LogLine& line : ParsedLines(ReadTestFile(log))) {
    const std::string named = line[4].substr(0, line[4].find(": "));
    EXPECT_TRUE(named == a || named == b) << line[0];
    ports.insert(named);
  }
  EXPECT_EQ(ports, (std::set<std::string>{a, b}));
}

}  // namespace
}  // namespace lumora::clitest
