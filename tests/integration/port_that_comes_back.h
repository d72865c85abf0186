#pragma once
// A port lost in the middle of a run that comes back: the tool is given a
// link to the first simulator's port; once that simulator has exited (its
// --exit-after-blocks fault), the link leads to a second one, still at
// 115200 as a display a run left there. The first port's terminal number
// stays held, so that no other test's simulator takes it meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "display/display_commands.h"
#include "pty_number_hold.h"
#include "sim_process.h"
#include "transfer/transfer_frames.h"

namespace lumora::clitest {

class PortThatComesBack {
 public:
  explicit PortThatComesBack(std::vector<std::string> lostArgs)
      : lost_(std::move(lostArgs)), hold_(lost_.PortPath()), link_(back_.TempDir() + "/port") {
    SerialContext toBack;
    toBack.SelectedPort = back_.PortPath();
    EXPECT_TRUE(SendRawBytes(toBack, SpeedSwitchFrame(115200)));
    EXPECT_TRUE(back_.WaitForState([](const nlohmann::json& s) { return s["baud"] == 115200; }));
    EXPECT_EQ(::symlink(lost_.PortPath().c_str(), link_.c_str()), 0);
  }

  // The port the tool is given.
  const std::string& Link() const { return link_; }
  // Waits for the first simulator to exit, then turns the link to the second.
  void ComeBackOnceLost() {
    EXPECT_GE(lost_.WaitExit(std::chrono::seconds(20)), 0);
    const std::string moved = link_ + ".new";
    EXPECT_EQ(::symlink(back_.PortPath().c_str(), moved.c_str()), 0);
    EXPECT_EQ(::rename(moved.c_str(), link_.c_str()), 0);
  }
  SimProcess& Back() { return back_; }

 private:
  SimProcess lost_;
  const PtyNumberHold hold_;
  SimProcess back_;
  const std::string link_;
};

}  // namespace lumora::clitest
