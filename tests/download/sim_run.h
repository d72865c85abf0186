#pragma once
// A download engine on its own SerialContext, talking to a lumora-sim over its
// pseudo-terminal, with a RecordingHost as the window.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/tool_settings.h"
#include "download/download_engine.h"
#include "recording_host.h"
#include "serial/serial_context.h"
#include "sim_process.h"

namespace lumora {

// The display's speed outside transfers in these tests.
inline constexpr int kUserBaud = 9600;
// Font rows of the flash catalogue the runs write.
inline constexpr int kCp850Row = 6;
inline constexpr int kCp852Row = 7;

class SimRun : public testing::Test {
 protected:
  // Starts the simulator with args (plus --state-bytes) and an engine with a
  // short reply timer and no watch pause.
  void StartSim(std::vector<std::string> args = {});
  // A fresh engine and host on the same context and simulator.
  void NewEngine();
  // A file in the simulator's temporary folder.
  std::string WriteTestFile(const std::string& name, const Bytes& data);

  RecordingHost& host() { return *host_; }
  nlohmann::json State() const { return sim_->State(); }
  // The flash item at addr ("00032000" or "firmware"), once the simulator's
  // state shows it.
  std::optional<nlohmann::json> WaitFlashItem(const std::string& addr) const;
  // The hex of every recorded frame of kind.
  std::vector<std::string> FramesOfKind(const nlohmann::json& state, const std::string& kind) const;
  // Waits until the simulator's state holds count frames of kind.
  bool WaitFrameCount(const std::string& kind, size_t count) const;
  // Waits until the simulator's state shows the display at baud.
  bool WaitDisplayBaud(int baud) const;

  std::unique_ptr<SimProcess> sim_;
  SerialContext ctx_;
  ToolSettings settings_;
  std::unique_ptr<RecordingHost> host_;
  std::unique_ptr<DownloadEngine> engine_;
};

// A file of length bytes whose every block differs from the others.
Bytes PatternFile(size_t length, uint8_t seed = 1);

}  // namespace lumora
