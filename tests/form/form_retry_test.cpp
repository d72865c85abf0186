// After "Done!" with failed items the window asks "N items failed. Try them
// again?"; "Yes" runs only those rows again, and the log says how many tries
// each took.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "form_rig.h"
#include "test_files.h"

namespace lumora {
namespace {

constexpr int kCp850Entry = 5;  // cbbCharset

// Adds 1 for each box whose text contains the words anywhere, so "Done!" counts a run's closing
// box whatever its succeed and fail figures are.
size_t BoxesWith(const RecordingView& view, const std::string& text) {
  size_t n = 0;
  for (const MessageBoxRequest& box : view.messages) n += box.text.find(text) != std::string::npos;
  return n;
}

// A row must agree with itself: runs is 1 plus the number of ID_YES answers, so {ID_YES, ID_NO}
// goes with 2.
struct RetryCase {
  const char* name;
  std::vector<std::string> simArgs;
  // Needs at least one entry, as the test reads its back().
  std::vector<int> questionAnswers;  // to "1 items failed. Try them again?", in order
  size_t runs;                       // "Done!" boxes, one per run
  // The item's own line, which the test looks for second from the end of the log.
  std::string lastLogLine;
};

class FormRetry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(FormRetry, FailedItemsAreOfferedAgain) {
  const RetryCase& c = GetParam();
  SimFormRig s(c.simArgs);
  const std::string path = s.sim.TempDir() + "/cp850.bin";
  const std::string data(1000, '\x21');
  WriteTestFile(path, data);
  s.rig.Choose(ControlId::cbbCharset, kCp850Entry);
  s.rig.view.fileNames.push_back(path);
  s.rig.Click(ControlId::btn_CharacterSetSelectFile);
  s.rig.view.answers.push_back(ID_YES);  // "Write it anyway?": a short file is quicker
  // Queued behind the short file's Yes, because answers are used in the order the boxes appear.
  for (const int answer : c.questionAnswers) s.rig.view.answers.push_back(answer);
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  const std::string question = "1 items failed. Try them again?";
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
    // An idle engine alone does not mark the end, since it is idle between a failed run and its
    // retry too; both box counts must also be reached.
    return BoxesWith(s.rig.view, "Done!") == c.runs &&
           BoxesWith(s.rig.view, question) == c.questionAnswers.size() &&
           !s.rig.form->Engine().RunActive();
  })) << s.rig.view.LastText();
  // A final No leaves the question as the last box; after a Yes that worked, the second "Done!"
  // comes last.
  EXPECT_EQ(s.rig.view.LastText() == question, c.questionAnswers.back() == ID_NO);
  for (const MessageBoxRequest& box : s.rig.view.messages) {
    if (box.text == question) {
      EXPECT_EQ(box.flags, MB_ICONQUESTION_YESNO);
    }
  }
  // The item's line, then where the display stands.
  const auto& log = s.rig.view.drawn.Log();
  // Stops here on a shorter log, where size() - 2 would wrap around and index out of range.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(TextToUtf8(log[log.size() - 2].text), c.lastLogLine);
  EXPECT_EQ(TextToUtf8(log.back().text),
            "The display on " + s.sim.PortPath() + " answers at 9600 baud, firmware version 30.");
  nlohmann::json state;
  // Each run sends its single item once, so start_download frames in the simulator match runs.
  // Waiting for the closed port as well means the count is taken after the form has finished with
  // it.
  ASSERT_TRUE(s.sim.WaitForState(
      [&](const nlohmann::json& st) {
        size_t starts = 0;
        for (const nlohmann::json& f : st["frames"]) starts += f["kind"] == "start_download";
        return starts == c.runs && st["tty"]["open"] == false;
      },
      std::chrono::seconds(5), &state))
      << state.dump();
}

// With "--faulty-items 1" the fault is gone by the second try, so Yes gives "Done!", question,
// "Done!". Without it the retry fails too, and the question comes twice.
INSTANTIATE_TEST_SUITE_P(Cases, FormRetry,
                         ::testing::Values(RetryCase{"yes writes the item again",
                                                     {"--wrong-crc", "--faulty-items", "1"},
                                                     {ID_YES},
                                                     2,
                                                     "CP850 [Succeed] (2 tries)"},
                                           RetryCase{"no sends nothing more",
                                                     {"--wrong-crc", "--faulty-items", "1"},
                                                     {ID_NO},
                                                     1,
                                                     "CP850 [Failed]:CRC check error"},
                                           RetryCase{"a fault that stays is offered again",
                                                     {"--wrong-crc"},
                                                     {ID_YES, ID_NO},
                                                     2,
                                                     "CP850 [Failed]:CRC check error (2 tries)"}),
                         CaseName());

}  // namespace
}  // namespace lumora
