// The file a run writes is read and checked before the first byte of the run
// goes out: a file the display's flash cannot hold is refused with nothing
// sent, and what is written is the file as it was when the run began.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_fixture.h"
#include "common/hex.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

// A firmware file was read only after the switch to 115200: one too large
// for memory ended in std::bad_alloc with the display left there.
TEST(CliFileFirst, FirmwareLargerThanTheFlashIsRefusedWithNothingSent) {
  CliOnSim display;
  const std::string file = display.TempFile("fw.bin");
  WriteTestFile(file, "");
  constexpr std::uintmax_t kSize = 64 * 1024 * 1024;  // sparse: no disk, no memory
  std::filesystem::resize_file(file, kSize);
  const CliResult result = display.Run({"--yes", "flash", "firmware", file});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.err, "lumora-cli: Cannot write firmware from " + file +
                            ": 67108864 bytes, more than the 16777216 bytes of the display's "
                            "flash\n");
  display.ExpectNothingReceived();
}

// The device check's answer comes late; while the tool waits for it the file
// is overwritten. The flash gets the file as it was when the command began.
TEST(CliFileFirst, TheFileIsReadBeforeTheFirstByteGoesOut) {
  CliOnSim display({"--check-delay", "1500", "--state-bytes"});
  const std::string first(3000, 'a');
  const std::string file = display.TempFile("f.bin");
  WriteTestFile(file, first);
  json state;
  bool changed = false;
  const CliResult result =
      RunCliWhile({"--port", display.sim().PortPath(), "flash", "CP850", file, "--force"},
                  display.sim().TempDir(), [&](pid_t) {
                    changed = display.sim().WaitForState(
                        [](const json& s) {
                          for (const json& f : s["frames"]) {
                            if (f["kind"] == "device_check") return true;
                          }
                          return false;
                        },
                        std::chrono::seconds(10), &state);
                    WriteTestFile(file, std::string(3000, 'b'));
                  });
  ASSERT_TRUE(changed) << state.dump().substr(0, 2000);
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  ASSERT_TRUE(display.sim().WaitForState([](const json& s) { return !s["flash"].empty(); },
                                         std::chrono::seconds(5), &state));
  EXPECT_EQ(state["flash"][0]["hex"], BytesToHex(first));
}

}  // namespace
}  // namespace lumora::clitest
