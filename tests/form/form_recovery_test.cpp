// A run that leaves the display at the transfer speed (it stopped answering,
// or the port went): the log says how to reach it again, and once the person
// has restarted it at that speed, which speed reaches it now.
#include <gtest/gtest.h>

#include <string>

#include "form_rig.h"
#include "test_files.h"

namespace lumora {
namespace {

constexpr int k19200 = 1;  // cbb_BaudRate entries
constexpr int k115200 = 4;

void StartCp850Run(SimFormRig& s, int size) {
  const std::string path = s.sim.TempDir() + "/cp850.bin";
  WriteTestFile(path, std::string(static_cast<size_t>(size), '\x21'));
  s.rig.Choose(ControlId::cbbCharset, 5);
  s.rig.view.fileNames.push_back(path);
  s.rig.Click(ControlId::btn_CharacterSetSelectFile);
  s.rig.view.answers.push_back(ID_YES);  // "Write it anyway?": a short file is quicker
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
    return !s.rig.form->Engine().RunActive() && s.rig[ControlId::PageControl1].enabled;
  }));
}

std::string LastLogLine(const SimFormRig& s) {
  const auto& log = s.rig.view.drawn.Log();
  return log.empty() ? "" : TextToUtf8(log.back().text);
}

// Regression: after "Time Out!", choosing 115200 and pressing Restart Display
// brought the display back to its own speed, but the window said nothing and
// stayed at 115200, where the display no longer answered.
TEST(FormRecoveryTest, RegressionRestartAfterTimeOutSaidNothingOfTheSpeedToChoose) {
  ToolSettings tool = DefaultToolSettings();
  tool.reply_timeout_ms = 300;
  SimFormRig s({"--baud", "19200", "--stall-after-blocks", "2"}, tool);
  s.rig.Choose(ControlId::cbb_BaudRate, k19200);
  StartCp850Run(s, 2000);
  ASSERT_EQ(s.rig.view.LastText(), "Time Out!");
  EXPECT_EQ(LastLogLine(s),
            "The display stopped answering and is probably still at 115200 baud: choose 115200 "
            "as the Baud Rate and press Restart Display to bring it back to its own speed.");
  const size_t linesAfterTimeOut = s.rig.view.drawn.Log().size();

  s.rig.Choose(ControlId::cbb_BaudRate, k115200);
  s.rig.Click(ControlId::btn_RestartDisplay);
  nlohmann::json state;
  ASSERT_TRUE(s.sim.WaitForState(
      [](const nlohmann::json& st) { return st["restarts"] == 1 && st["baud"] == 19200; },
      std::chrono::seconds(5), &state))
      << state.dump();
  ASSERT_EQ(s.rig.view.drawn.Log().size(), linesAfterTimeOut + 1);
  EXPECT_EQ(LastLogLine(s),
            "The display restarted and is back at its own speed, 19200 baud: choose 19200 as the "
            "Baud Rate to reach it.");
  EXPECT_FALSE(s.rig.view.drawn.Log().back().error);
  EXPECT_EQ(s.rig.view.LastText(), "Time Out!");  // no box of its own

  // Said once: the display is back, a further restart has nothing to add.
  s.rig.Click(ControlId::btn_RestartDisplay);
  EXPECT_EQ(s.rig.view.drawn.Log().size(), linesAfterTimeOut + 1);
}

// The cable goes in the middle of an item: the display may be at the transfer
// speed as after a time-out, and the log says so in the same words.
TEST(FormRecoveryTest, LostPortGetsTheRecoveryLineOfATimeOut) {
  SimFormRig s({"--exit-after-blocks", "3"});
  StartCp850Run(s, 20000);
  EXPECT_EQ(s.rig.view.LastText().rfind("Transfer stopped: the serial port ", 0), 0u)
      << s.rig.view.LastText();
  const auto& log = s.rig.view.drawn.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(TextToUtf8(log[log.size() - 2].text), "CP850 [Failed]:serial port lost");
  EXPECT_EQ(LastLogLine(s),
            "The serial port was lost and the display is probably still at 115200 baud: choose "
            "115200 as the Baud Rate and press Restart Display to bring it back to its own "
            "speed.");
}

// A run that ended as it should left the display at its own speed: a restart
// then adds nothing to the log.
TEST(FormRecoveryTest, RestartAfterARunThatEndedWellSaysNothing) {
  SimFormRig s;
  StartCp850Run(s, 600);
  ASSERT_EQ(s.rig.view.LastText(), "Done! [Succeed 1 / Failed 0]");
  const size_t lines = s.rig.view.drawn.Log().size();
  s.rig.Click(ControlId::btn_RestartDisplay);
  nlohmann::json state;
  ASSERT_TRUE(s.sim.WaitForState([](const nlohmann::json& st) { return st["restarts"] == 1; },
                                 std::chrono::seconds(5), &state))
      << state.dump();
  EXPECT_EQ(s.rig.view.drawn.Log().size(), lines);
}

}  // namespace
}  // namespace lumora
