// The questions before the window writes what the display cannot take back:
// the firmware, a font file of the wrong size and the storage format. Each
// names what it will do, has No as its default button (Enter does nothing
// harmful), and on No sends nothing.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "case_names.h"
#include "download/flash_catalogue.h"
#include "form_rig.h"
#include "test_files.h"

namespace lumora {
namespace {

// Chooses catalogue row (1-based) and a file of size bytes; returns its path.
std::string ChooseFile(SimFormRig& s, int row, int size) {
  const std::string path = s.sim.TempDir() + "/chosen.bin";
  WriteTestFile(path, std::string(static_cast<size_t>(size), '\x5A'));
  s.rig.Choose(ControlId::cbbCharset, row - 1);
  s.rig.view.fileNames.push_back(path);
  s.rig.Click(ControlId::btn_CharacterSetSelectFile);
  return path;
}

struct Destructive {
  const char* name;
  // Readies the window and returns the question it must ask.
  std::function<std::string(SimFormRig&)> ready;
  ControlId button;
  const char* caption;
};

const Destructive kDestructive[] = {
    {"firmware after a font",
     [](SimFormRig& s) {
       // The file chosen for a font stays when the row changes to the firmware.
       const std::string path = ChooseFile(s, 6, 5000);
       s.rig.Choose(ControlId::cbbCharset, kFirmwareRow - 1);
       return "Are you sure you want to write the firmware " + path +
              " (5000 bytes) to the display on " + s.sim.PortPath() + "?";
     },
     ControlId::btn_CharacterSetDownSingle, "Lumora"},
    {"font of the wrong size",
     [](SimFormRig& s) {
       ChooseFile(s, 6, 36864);  // a mini set for CP850
       return std::string(
           "CP850 is a font set of 102400 bytes; the file holds 36864 bytes.\nWrite it anyway?");
     },
     ControlId::btn_CharacterSetDownSingle, "Lumora"},
    {"format",
     [](SimFormRig&) { return std::string("Are you sure you want to format the storage?"); },
     ControlId::btn_Format, "Ask"},
};

void PrintTo(const Destructive& question, std::ostream* out) { *out << question.name; }

class FormDestructiveQuestionTest : public ::testing::TestWithParam<Destructive> {};

TEST_P(FormDestructiveQuestionTest, AsksWithNoAsDefaultAndNoSendsNothing) {
  SimFormRig s;
  ASSERT_TRUE(s.portListed);
  const std::string question = GetParam().ready(s);
  s.rig.view.messages.clear();
  s.rig.view.answers.push_back(ID_NO);
  s.rig.Click(GetParam().button);
  ASSERT_EQ(s.rig.view.messages.size(), 1u);
  const MessageBoxRequest& asked = s.rig.view.messages.back();
  EXPECT_EQ(asked.text, question);
  EXPECT_EQ(asked.caption, GetParam().caption);
  EXPECT_EQ(asked.flags, MB_ICONQUESTION_YESNO_DEFAULT_NO);
  EXPECT_TRUE(DefaultsToNo(asked.flags));
  EXPECT_FALSE(s.rig.form->Engine().RunActive());
  EXPECT_TRUE(NothingReceivedBefore(s));
  EXPECT_FALSE(s.rig.form->Serial().TransferPort);
}

INSTANTIATE_TEST_SUITE_P(Questions, FormDestructiveQuestionTest, ::testing::ValuesIn(kDestructive),
                         CaseName());

// Yes writes the firmware from the file chosen, as the question said.
TEST(FormFirmwareQuestionTest, YesWritesTheFirmwareFromTheChosenFile) {
  SimFormRig s;
  const std::string path = ChooseFile(s, kFirmwareRow, 3000);
  s.rig.view.answers.push_back(ID_YES);
  bool updating = false;
  s.rig.view.onDraw = [&](const FormState& st) {
    updating = updating || st.StatusPanel(1) == u"Firmware Updating......";
  };
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_EQ(s.rig.view.messages.size(), 1u);
  EXPECT_EQ(s.rig.view.messages[0].text, "Are you sure you want to write the firmware " + path +
                                             " (3000 bytes) to the display on " + s.sim.PortPath() +
                                             "?");
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
    return !s.rig.form->Engine().RunActive() && s.rig[ControlId::PageControl1].enabled;
  }));
  EXPECT_TRUE(updating);
  EXPECT_EQ(s.rig.view.LastText(), "Done! [Succeed 1 / Failed 0]");
  nlohmann::json state;
  EXPECT_TRUE(s.sim.WaitForState(
      [](const nlohmann::json& st) {
        for (const auto& item : st["flash"]) {
          if (item["firmware"] == true && item["len"] == 3000) return true;
        }
        return false;
      },
      std::chrono::seconds(5), &state))
      << state.dump();
}

// Regression: the question named one file, and the run read it again after
// the answer, so a file replaced while the box was open was written instead.
TEST(FormFirmwareQuestionTest, RegressionFileReplacedDuringTheQuestionWasWrittenInstead) {
  SimFormRig s;
  const std::string path = ChooseFile(s, kFirmwareRow, 3000);
  s.rig.view.answers.push_back(ID_YES);
  s.rig.view.whileBoxOpen = [&](const MessageBoxRequest& request) {
    if (AsksYesNo(request.flags)) WriteTestFile(path, std::string(5000, '\x33'));
  };
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
    return !s.rig.form->Engine().RunActive() && s.rig[ControlId::PageControl1].enabled;
  }));
  nlohmann::json state;
  EXPECT_TRUE(s.sim.WaitForState(
      [](const nlohmann::json& st) {
        for (const auto& item : st["flash"]) {
          if (item["firmware"] == true) return item["len"] == 3000;
        }
        return false;
      },
      std::chrono::seconds(5), &state))
      << state.dump();
}

}  // namespace
}  // namespace lumora
