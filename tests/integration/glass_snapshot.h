#pragma once
// The picture lumora-sim keeps of its glass, for tests that compare it with
// the tool's preview pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "common/bytes.h"
#include "common/hex.h"
#include "fonts/png_image.h"
#include "png_read.h"
#include "sim_process.h"

namespace lumora::clitest {

// The picture the simulator keeps of its screen, once it shows lines.
inline bool SnapshotShowing(SimProcess& sim, const std::array<Bytes, 2>& lines,
                            const std::string& path, RgbImage& image) {
  nlohmann::json last;
  const std::string hex1 = BytesToHex(lines[0]);
  const std::string hex2 = BytesToHex(lines[1]);
  const bool shown = sim.WaitForState(
      [&](const nlohmann::json& s) {
        return s["snapshot_current"] == true && s["screen_hex"][0] == hex1 &&
               s["screen_hex"][1] == hex2;
      },
      std::chrono::seconds(10), &last);
  EXPECT_TRUE(shown) << "the simulator does not show " << hex1 << " / " << hex2 << ": "
                     << last["screen_hex"].dump() << " " << last["snapshot_error"].dump();
  return shown && ReadPngFile(path, image);
}

// The simulator draws into a file of the test's own, outside its temporary
// folder (which exists only once it runs).
inline std::string SnapshotPath() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test->name();
  for (char& ch : name) {
    if (ch == '/') ch = '-';
  }
  return (std::filesystem::temp_directory_path() /
          ("lumora-preview-" + std::to_string(::getpid()) + "-" + name + ".png"))
      .string();
}

}  // namespace lumora::clitest
