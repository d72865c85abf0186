// An item that the tool ends as failed because of what the display asked for
// shows in the window as in the command line: its red line in the log, and
// the counts of the "Done!" report; the firmware's item too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/flash_catalogue.h"
#include "form_rig.h"
#include "test_files.h"

namespace lumora {
namespace {

constexpr int kCp850Row = 6;

TEST(FormBlockFaultsTest, ItemFailedByTheToolIsLoggedAndCounted) {
  const struct {
    const char* name;
    std::vector<std::string> simArgs;
    int row;
    std::string line;
  } cases[] = {
      {"the firmware ended after block 0",
       {"--end-early", "1"},
       kFirmwareRow,
       "firmware [Failed]:the display ended the item before block 1 was sent (1 of 16 blocks "
       "sent)"},
      {"a font block the file does not have",
       {"--ask-block", "4277076"},
       kCp850Row,
       "CP850 [Failed]:the display asked for block 4277076, but the item has blocks 0 to 15 "
       "only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimFormRig s(c.simArgs);
    // Block 0 and then 00h: a display that leaves the rest out still
    // reports the file's CRC.
    std::string file(4096, '\0');
    file.replace(0, 3, "\x11\x22\x33");
    const std::string path = s.sim.TempDir() + "/item.bin";
    WriteTestFile(path, file);
    s.rig.Choose(ControlId::cbbCharset, c.row - 1);
    s.rig.view.fileNames.push_back(path);
    s.rig.Click(ControlId::btn_CharacterSetSelectFile);
    s.rig.view.answers.push_back(ID_YES);  // the firmware's question, or "Write it anyway?"
    s.rig.Click(ControlId::btn_CharacterSetDownSingle);
    ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
      return !s.rig.form->Engine().RunActive() && s.rig[ControlId::PageControl1].enabled;
    }));

    // "Done!", then the offer to try the item again (answered "No").
    const auto& boxes = s.rig.view.messages;
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, "Done! [Succeed 0 / Failed 1]");
    EXPECT_EQ(boxes.back().text, "1 items failed. Try them again?");
    const auto& log = s.rig.view.drawn.Log();
    ASSERT_EQ(log.size(), 2u);  // the item, then where the display stands
    EXPECT_EQ(TextToUtf8(log[0].text), c.line);
    EXPECT_TRUE(log[0].error);
  }
}

}  // namespace
}  // namespace lumora
