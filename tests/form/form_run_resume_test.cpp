// Font Download after a font run on this port was cut off: the question
// whether to go on from there, and what Yes and No write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/message_box.h"
#include "download/download_engine.h"
#include "download/flash_catalogue.h"
#include "download/font_store.h"
#include "download/run_journal.h"
#include "form_rig.h"
#include "temp_dir.h"

namespace lumora {
namespace {

constexpr int kMiniRussia = 76;  // the last font row, 1728 bytes at 0x003F1000

// The font rows a Font Download writes: the supported rows with an image.
std::vector<int> WrittenFontRows() {
  std::vector<int> rows;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (IsDownRowSupported(row) && BuiltInFontImageSize(DownFiles(row).DownName) > 0) {
      rows.push_back(row);
    }
  }
  return rows;
}

class FormRunResumeTest : public ::testing::Test {
 protected:
  // The journal of a run cut off before its last set, on the simulator's port.
  void SetUp() override {
    ASSERT_TRUE(rig_.portListed);
    rows_ = WrittenFontRows();
    ASSERT_EQ(rows_.back(), kMiniRussia);
    const std::vector<int> confirmed(rows_.begin(), rows_.end() - 1);
    std::string err;
    ASSERT_TRUE(WriteRunJournal(state_.path() + "/lumora",
                                {rig_.sim.PortPath(), "HV520-MK", confirmed, rows_, JournalNow()},
                                err))
        << err;
  }
  std::string Question() const {
    return "The last Font Download on this port stopped after " + std::to_string(rows_.size() - 1) +
           " of " + std::to_string(rows_.size()) + " sets. Continue from there?";
  }

  testing::TempDir state_;
  // Set before the form exists: its engine takes the state folder then.
  testing::ScopedEnv stateHome_{"XDG_STATE_HOME", state_.path().c_str()};
  SimFormRig rig_;
  std::vector<int> rows_;
};

TEST_F(FormRunResumeTest, YesWritesOnlyTheSetsNotConfirmed) {
  rig_.rig.view.answers.push_back(ID_YES);
  rig_.rig.Click(ControlId::btn_CharacterSetDownAll);
  ASSERT_FALSE(rig_.rig.view.messages.empty());
  EXPECT_EQ(rig_.rig.view.messages.front().text, Question());
  EXPECT_EQ(rig_.rig.view.messages.front().flags, MB_ICONQUESTION_YESNO);
  ASSERT_TRUE(rig_.rig.view.Pump(
      *rig_.rig.form, [&] { return !rig_.rig.form->Engine().RunActive(); },
      std::chrono::seconds(60)));
  EXPECT_EQ(rig_.rig.form->Engine().Outcome(), RunOutcome::kDone);
  EXPECT_EQ(rig_.rig.view.messages.back().text, "Done! [Succeed 1 / Failed 0]");
  nlohmann::json last;
  EXPECT_TRUE(rig_.sim.WaitForState(
      [](const nlohmann::json& s) {
        return s["item_writes"] == nlohmann::json{{"003F1000", 1}};
      },
      std::chrono::seconds(5), &last))
      << last["item_writes"].dump();
  EXPECT_FALSE(ReadRunJournal(state_.path() + "/lumora", rig_.sim.PortPath(), JournalNow()))
      << "a completed run drops its journal";
}

TEST_F(FormRunResumeTest, NoStartsFromTheFirstSet) {
  rig_.rig.view.answers.push_back(ID_NO);
  rig_.rig.Click(ControlId::btn_CharacterSetDownAll);
  ASSERT_FALSE(rig_.rig.view.messages.empty());
  EXPECT_EQ(rig_.rig.view.messages.front().text, Question());
  // The first set (CP437 at 0) is under way.
  nlohmann::json last;
  EXPECT_TRUE(rig_.rig.view.Pump(*rig_.rig.form, [&] {
    last = rig_.sim.State();
    return last["download"]["active"] == true && last["download"]["addr"] == "00000000";
  })) << last["download"].dump();
  rig_.rig.view.answers.push_back(ID_YES);  // closing during the run: stop it
  EXPECT_TRUE(rig_.rig.form->FormCloseQuery());
}

}  // namespace
}  // namespace lumora
