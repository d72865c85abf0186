// A run that leaves the display at the transfer speed (it stopped answering,
// or the port went): the window asks whether to bring it back, does it on a
// Yes, and on a No the log gives the hand steps; after a run that ended
// well the log's last line says where the display stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/flash_catalogue.h"
#include "form_rig.h"
#include "pty_number_hold.h"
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

// The log's last count lines, oldest first.
std::vector<std::string> LastLogLines(const SimFormRig& s, size_t count) {
  const auto& log = s.rig.view.drawn.Log();
  std::vector<std::string> lines;
  for (size_t at = log.size() > count ? log.size() - count : 0; at < log.size(); ++at) {
    lines.push_back(TextToUtf8(log[at].text));
  }
  return lines;
}

std::string LastLogLine(const SimFormRig& s) {
  const auto& log = s.rig.view.drawn.Log();
  return log.empty() ? "" : TextToUtf8(log.back().text);
}

constexpr const char* kBringBack =
    "The display is probably still at 115200 baud. Bring it back now?";

// The boxes after the run's own message: the question, and nothing after it.
void ExpectAskedAfter(const SimFormRig& s, const std::string& runMessage) {
  const std::vector<MessageBoxRequest>& boxes = s.rig.view.messages;
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2].text.rfind(runMessage, 0), 0u) << boxes[boxes.size() - 2].text;
  EXPECT_EQ(boxes.back().text, kBringBack);
  EXPECT_EQ(boxes.back().flags, MB_ICONQUESTION_YESNO);
}

// Yes after "Time Out!": the display is restarted at 115200 and answers at
// its own speed again, a log line for each step, the controls busy meanwhile.
TEST(FormRecoveryTest, YesAfterTimeOutBringsTheDisplayBack) {
  ToolSettings tool = DefaultToolSettings();
  tool.reply_timeout_ms = 300;
  SimFormRig s({"--baud", "19200", "--stall-after-blocks", "2"}, tool);
  s.rig.Choose(ControlId::cbb_BaudRate, k19200);
  bool busyWhileBringing = false;
  s.rig.view.onDraw = [&](const FormState& st) {
    const auto& log = st.Log();
    if (!log.empty() && TextToUtf8(log.back().text).rfind("Restarting", 0) == 0) {
      busyWhileBringing = !st[ControlId::PageControl1].enabled;
    }
  };
  s.rig.view.answers.push_back(ID_YES);  // with StartCp850Run's own: bring it back
  StartCp850Run(s, 2000);
  ExpectAskedAfter(s, "Time Out!");
  nlohmann::json state;
  EXPECT_TRUE(s.sim.WaitForState(
      [](const nlohmann::json& st) { return st["restarts"] == 1 && st["baud"] == 19200; },
      std::chrono::seconds(5), &state))
      << state.dump();
  EXPECT_EQ(
      LastLogLines(s, 3),
      (std::vector<std::string>{
          "Restarting the display at 115200 baud: it takes its own speed again",
          "Waiting for the display to answer at 19200 baud",
          "The display on " + s.sim.PortPath() + " answers at 19200 baud, firmware version 30."}));
  const auto& log = s.rig.view.drawn.Log();
  EXPECT_FALSE(log.back().error);
  EXPECT_TRUE(busyWhileBringing);
  EXPECT_TRUE(s.rig[ControlId::PageControl1].enabled);
  // Back: a restart by hand has nothing to add.
  const size_t lines = log.size();
  s.rig.Choose(ControlId::cbb_BaudRate, k115200);
  s.rig.Click(ControlId::btn_RestartDisplay);
  EXPECT_EQ(s.rig.view.drawn.Log().size(), lines);
}

// No after "Time Out!": the log gives the hand steps; once the person has
// restarted the display at 115200, it says which speed reaches it now.
TEST(FormRecoveryTest, NoAfterTimeOutLeavesTheHandStepsThatStillWork) {
  ToolSettings tool = DefaultToolSettings();
  tool.reply_timeout_ms = 300;
  SimFormRig s({"--baud", "19200", "--stall-after-blocks", "2"}, tool);
  s.rig.Choose(ControlId::cbb_BaudRate, k19200);
  StartCp850Run(s, 2000);  // the question gets the default No
  ExpectAskedAfter(s, "Time Out!");
  EXPECT_EQ(LastLogLine(s),
            "The display stopped answering and is probably still at 115200 baud: choose 115200 "
            "as the Baud Rate and press Restart Display to bring it back to its own speed.");
  EXPECT_EQ(s.sim.State()["restarts"], 0);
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
  EXPECT_EQ(s.rig.view.LastText(), kBringBack);  // no box of its own
}

// The cable goes in the middle of an item: the same question; a Yes while
// the port is still gone sends nothing and says the display was not asked.
TEST(FormRecoveryTest, YesAfterALostPortThatIsStillGoneSendsNothing) {
  SimFormRig s({"--exit-after-blocks", "3"});
  const PtyNumberHold hold(s.sim.PortPath());  // gone for good, not another test's port
  s.rig.view.answers.push_back(ID_YES);        // with StartCp850Run's own: bring it back
  StartCp850Run(s, 20000);
  ExpectAskedAfter(s, "Transfer stopped: the serial port ");
  const auto& log = s.rig.view.drawn.Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(TextToUtf8(log[log.size() - 4].text), "CP850 [Failed]:serial port lost");
  EXPECT_NE(TextToUtf8(log[log.size() - 2].text).find("nothing was sent"), std::string::npos)
      << TextToUtf8(log[log.size() - 2].text);
  EXPECT_EQ(LastLogLine(s).rfind(
                "The display on " + s.sim.PortPath() + " was not asked: the port did not open", 0),
            0u)
      << LastLogLine(s);
  EXPECT_TRUE(log.back().error);
}

// A firmware write: the window waits for the display to start the new
// firmware (here 1 s without an answer) and logs both versions.
TEST(FormRecoveryTest, FirmwareWriteLogsTheVersionsBeforeAndAfter) {
  SimFormRig s({"--firmware-brings", "31", "--firmware-start-ms", "1000"});
  const std::string path = s.sim.TempDir() + "/fw.bin";
  WriteTestFile(path, std::string(3000, 'f'));
  s.rig.Choose(ControlId::cbbCharset, kFirmwareRow - 1);
  s.rig.view.fileNames.push_back(path);
  s.rig.Click(ControlId::btn_CharacterSetSelectFile);
  s.rig.view.answers.push_back(ID_YES);  // the firmware's question
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
    return !s.rig.form->Engine().RunActive() && s.rig[ControlId::PageControl1].enabled;
  }));
  ASSERT_EQ(s.rig.view.LastText(), "Done! [Succeed 1 / Failed 0]");
  EXPECT_EQ(LastLogLines(s, 3), (std::vector<std::string>{
                                    "Waiting up to 30 s for the display to start its new firmware",
                                    "Firmware version before the write: 30, after it: 31",
                                    "The display on " + s.sim.PortPath() +
                                        " answers at 9600 baud, firmware version 31."}));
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
