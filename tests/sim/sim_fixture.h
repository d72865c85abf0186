#pragma once
// A simulator with the tool's end of its line opened, for the tests of the
// display's side.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "posix_line.h"
#include "sim_process.h"

namespace lumora::simtest {

class SimLine {
 public:
  explicit SimLine(std::vector<std::string> args = {}, long baud = 9600)
      : sim_(std::move(args)), line_(sim_.PortPath(), baud) {}

  SimProcess& Sim() { return sim_; }
  PosixLine& Line() { return line_; }
  nlohmann::json State() const { return sim_.State(); }

  // Sends data without waiting.
  void Send(const Bytes& data) {
    line_.Send(data);
    received_hex_ += Hex(data);
  }
  // Sends data and waits until the display has taken every byte sent so far
  // (its "rx_hex" shows them); returns the state it then has.
  nlohmann::json SendTaken(const Bytes& data) {
    line_.Send(data);
    received_hex_ += Hex(data);
    nlohmann::json state;
    const std::string expected = received_hex_;
    EXPECT_TRUE(sim_.WaitForState(
        [&](const nlohmann::json& s) { return s["rx_hex"].get<std::string>() == expected; },
        std::chrono::seconds(5), &state))
        << "the display did not take " << Hex(data);
    return state;
  }
  // Sends data and returns the answer of count bytes (fewer on time-out).
  Bytes Ask(const Bytes& data, size_t count, milliseconds wait = milliseconds(3000)) {
    line_.Send(data);
    received_hex_ += Hex(data);
    return line_.Read(count, wait);
  }

 private:
  SimProcess sim_;
  PosixLine line_;
  std::string received_hex_;
};

// The kinds of the recorded frames, in order.
inline std::vector<std::string> FrameKinds(const nlohmann::json& state) {
  std::vector<std::string> kinds;
  for (const auto& frame : state["frames"]) kinds.push_back(frame["kind"]);
  return kinds;
}

}  // namespace lumora::simtest
