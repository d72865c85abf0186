// How a font run that ends early reads on a terminal: the run's report
// ("Download: " and its line breaks, then "Time Out!" or "Transfer stopped:
// ...") as lines of their own, each with the prefix and without a carriage
// return; the lost item counted as failed; and the display brought back
// from the transfer speed, or said to be out of reach, before the tool exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "cli_fixture.h"
#include "pty_number_hold.h"

namespace lumora::clitest {
namespace {

// Every line of text starts with the prefix and holds more than it, and no
// carriage return is left in it.
void ExpectPrefixedLines(const std::string& text) {
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  size_t at = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', at)) {
    const std::string line = text.substr(at, end - at);
    EXPECT_TRUE(line.starts_with(kPrefix)) << "line: \"" << line << "\"\n" << text;
    EXPECT_NE(line, kPrefix) << "a bare prefix\n" << text;
    at = end + 1;
  }
  EXPECT_EQ(at, text.size()) << "the last line ends with a line break\n" << text;
}

struct EndingCase {
  const char* name;
  std::vector<std::string> simArgs;
  std::string report;  // what follows "Download: " (PORT stands for the port)
  std::string advice;  // the line after it
  std::string ending;  // the last lines (PORT stands for the port)
  std::string counts;  // the summary's counts ("": not looked at)
  int replyTimeoutMs;  // short only where the run is to time out
};

TEST(CliRunReport, AFontRunThatEndsEarlyReportsLinesCountsAndTheWayBack) {
  const EndingCase cases[] = {
      {"lost port",
       {"--exit-after-blocks", "3"},
       "Transfer stopped: the serial port PORT was lost (",
       "the port was lost in the middle of the transfer and the display is probably still at the "
       "transfer speed (115200 baud): it is brought back once the port is back (up to 10 s)\n",
       "PORT did not come back within 10 s; nothing was sent\n" + kPrefix +
           "The display on PORT was not asked: the port did not open (",
       "0 font sets written, 1 failed; ",
       10000},
      {"time-out",
       {"--stall-after-blocks", "2"},
       "Time Out!\n",
       "the display stopped answering and is probably still at the transfer speed (115200 "
       "baud): bringing it back\n",
       "Restarting the display at 115200 baud: it takes its own speed again\n" + kPrefix +
           "Waiting for the display to answer at 9600 baud\n" + kPrefix +
           "The display on PORT answers at 9600 baud, firmware version 30.\n",
       "",
       1000},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> simArgs = c.simArgs;
    simArgs.push_back("--no-traffic");
    CliOnSim display(simArgs);
    const std::string port = display.sim().PortPath();
    const PtyNumberHold hold(port);  // the lost port must not come back as another's
    const std::string config = display.TempFile("tool.json");
    std::ofstream(config) << R"({"reply_timeout_ms": )" << c.replyTimeoutMs << "}";
    const CliResult result = display.Run({"--config", config, "fonts"});
    EXPECT_EQ(result.exitCode, 1) << Describe(result);
    ExpectPrefixedLines(result.err);
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(kPrefix + "Download: \n" + kPrefix + WithPort(c.report, port)),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("\n" + kPrefix + c.advice), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(kPrefix + WithPort(c.ending, port)), std::string::npos) << result.err;
    // An item lost with its port counts as failed.
    if (!c.counts.empty()) {
      EXPECT_NE(result.err.find(kPrefix + c.counts), std::string::npos) << result.err;
    }
  }
}

// On several ports each port's lines carry the port after the prefix, the
// report as its lines too, and the lost port's count is its own.
TEST(CliRunReport, SeveralPortsEachCountTheirLostItem) {
  SimProcess first({"--exit-after-blocks", "3", "--no-traffic"});
  SimProcess second({"--exit-after-blocks", "5", "--no-traffic"});
  const PtyNumberHold holdFirst(first.PortPath());
  const PtyNumberHold holdSecond(second.PortPath());
  const CliResult result =
      RunCli({"--port", first.PortPath(), "--port", second.PortPath(), "fonts"}, first.TempDir());
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
  for (const SimProcess* sim : {&first, &second}) {
    const std::string port = sim->PortPath();
    const std::string own = kPrefix + port + ": ";
    EXPECT_NE(result.err.find(own + "Download: \n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(own + "Transfer stopped: the serial port " + port + " was lost ("),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(own + "the port was lost in the middle of the transfer and "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(own + "0 font sets written, 1 failed; "), std::string::npos)
        << result.err;
    EXPECT_EQ(PortListing(result.out, port).rfind("failed  ", 0), 0u) << result.out;
  }
}

}  // namespace
}  // namespace lumora::clitest
