/*
 * Sets up a simulated display with a download engine connected to it, then lets tests wait for
 * what the simulator reports. StartSim must come first, since it creates the process that the file
 * and state helpers use and fills in the port and settings for the engine.
 */
#include "sim_run.h"

#include <fstream>

namespace lumora {

using nlohmann::json;

void SimRun::StartSim(std::vector<std::string> args) {
  args.push_back("--state-bytes");
  sim_ = std::make_unique<SimProcess>(args);
  ctx_.SelectedPort = sim_->PortPath();
  ctx_.SelectedBaud = kUserBaud;
  settings_ = DefaultToolSettings();
  settings_.reply_timeout_ms = 1500;
  settings_.watch_pause_ms = 0;
  NewEngine();
}

void SimRun::NewEngine() {
  // The engine was built on *host_, so it has to go before the next line destroys the old host.
  engine_.reset();
  host_ = std::make_unique<RecordingHost>();
  engine_ = std::make_unique<DownloadEngine>(ctx_, settings_, *host_, *host_, *host_);
  host_->Attach(*engine_);
}

std::string SimRun::WriteTestFile(const std::string& name, const Bytes& data) {
  const std::string path = sim_->TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
  return path;
}

std::optional<json> SimRun::WaitFlashItem(const std::string& addr) const {
  json found;
  const bool ok = sim_->WaitForState([&](const json& s) {
    if (!s.contains("flash")) return false;
    for (const json& item : s["flash"]) {
      if (item["addr"] == addr) {
        found = item;
        return true;
      }
    }
    return false;
  });
  if (!ok) return std::nullopt;
  return found;
}

std::vector<std::string> SimRun::FramesOfKind(const json& state, const std::string& kind) const {
  std::vector<std::string> hex;
  if (!state.contains("frames")) return hex;
  for (const json& frame : state["frames"]) {
    if (frame["kind"] == kind) hex.push_back(frame["hex"]);
  }
  return hex;
}

bool SimRun::WaitFrameCount(const std::string& kind, size_t count) const {
  // The count must match exactly; a state already holding more frames does not satisfy the wait.
  return sim_->WaitForState([&](const json& s) { return FramesOfKind(s, kind).size() == count; });
}

bool SimRun::WaitDisplayBaud(int baud) const {
  return sim_->WaitForState([baud](const json& s) { return s.value("baud", 0) == baud; });
}

Bytes PatternFile(size_t length, uint8_t seed) {
  Bytes file(length, '\0');
  for (size_t i = 0; i < length; ++i) {
    // i * 31 alone repeats every 256 bytes, so i / 256 * 7 shifts the next block: with seed 1,
    // byte 0 is 1 and byte 256 is 8.
    file[i] = static_cast<char>((i * 31 + i / 256 * 7 + seed) & 0xFF);
  }
  return file;
}

}  // namespace lumora
