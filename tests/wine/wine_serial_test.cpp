// The Win32 serial backend's own tests (win32_com_port_test.cpp, a Windows
// program) run under Wine with COM9 on a silent and on an answering display.
#include <gtest/gtest.h>

#include "wine_com_port.h"

namespace lumora::winetest {
namespace {

const std::string kBackendTests = "tests/wine/test_win32_com_port.exe";

void RunBackendTests(const std::vector<std::string>& simArgs, const std::string& filter) {
  WineComPort port(simArgs);
  const CliResult r = RunWindows(WindowsProgram(kBackendTests), {"--gtest_filter=" + filter},
                                 std::chrono::seconds(60));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
}

// Stop, kill and close each end a pending wait within a second; a new mask
// wakes it; a read with nothing waiting returns at once.
TEST(WineSerialBackend, PendingWaitsOnASilentDisplay) {
  RunBackendTests({"--silent"}, "SilentDisplay.*");
}

TEST(WineSerialBackend, AnswersAndThePortList) { RunBackendTests({}, "AnsweringDisplay.*"); }

}  // namespace
}  // namespace lumora::winetest
