// "Save Log…" in the log's context menu: the log's lines, each after the
// time it was added, written in UTF-8 to the file picked; a failed write
// shown as the window shows other file errors; the item in both languages,
// and out of use while there is nothing to save or the log is out of reach.
#include <gtest/gtest.h>

#include <chrono>

#include "common/file_io.h"
#include "common/text.h"
#include "form/log_save.h"
#include "form_rig.h"
#include "temp_dir.h"

namespace lumora {
namespace {

using std::chrono::system_clock;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line break";
  return lines;
}

TEST(FormLogSaveTest, SavesEachLineAfterTheTimeItWasAdded) {
  FormRig rig;
  rig.RevealDownloadPage();
  const std::string before = LogTimeText(system_clock::now());
  rig.form->ShowLogOnRichEdit("CP850 [Succeed]", false);
  rig.form->ShowLogOnRichEdit(" 打开串口出错，此串口不存在或被占用!", true);
  rig.form->ShowLogOnRichEdit("The display stopped answering\nat 115200", false);
  const std::string after = LogTimeText(system_clock::now());

  const testing::TempDir dir;
  rig.view.fileNames.push_back(dir.File("support.log"));
  rig.form->LogMenuChosen(LogMenuCommand::kSaveLog);

  ASSERT_EQ(rig.view.fileRequests.size(), 1u);
  const FileDialogRequest& request = rig.view.fileRequests[0];
  EXPECT_TRUE(request.save);
  EXPECT_TRUE(request.confirmOverwrite);
  EXPECT_EQ(request.filter, "Log Files(*.log)|*.log|Text Files(*.txt)|*.txt");
  EXPECT_EQ(request.fileName.rfind("Lumora-log-", 0), 0u) << request.fileName;
  EXPECT_TRUE(rig.view.messages.empty()) << rig.view.LastText();

  const std::vector<std::string> lines = Lines(ReadFileBytes(dir.File("support.log")));
  ASSERT_EQ(lines.size(), 4u);
  const std::string indent(before.size() + 2, ' ');
  const std::string texts[] = {"CP850 [Succeed]", " 打开串口出错，此串口不存在或被占用!",
                               "The display stopped answering"};
  for (size_t i = 0; i < 3; ++i) {
    const std::string time = lines[i].substr(0, before.size());
    // The time each line was added: the same form, so text order is time order.
    EXPECT_GE(time, before) << lines[i];
    EXPECT_LE(time, after) << lines[i];
    EXPECT_EQ(lines[i].substr(before.size()), "  " + texts[i]);
  }
  EXPECT_EQ(lines[3], indent + "at 115200");
}

TEST(FormLogSaveTest, AFailedWriteIsShownAndACancelWritesNothing) {
  FormRig rig;
  rig.RevealDownloadPage();
  rig.form->ShowLogOnRichEdit("CP850 [Succeed]", false);
  const testing::TempDir dir;
  const std::string unwritable = dir.File("no-such-folder/support.log");
  rig.view.fileNames.push_back(unwritable);
  rig.form->LogMenuChosen(LogMenuCommand::kSaveLog);
  ASSERT_EQ(rig.view.messages.size(), 1u);
  EXPECT_EQ(rig.view.LastFlags(), MB_ICONERROR_OK);
  EXPECT_NE(rig.view.LastText().find(unwritable), std::string::npos) << rig.view.LastText();

  rig.form->LogMenuChosen(LogMenuCommand::kSaveLog);  // the dialog is cancelled
  EXPECT_EQ(rig.view.fileRequests.size(), 2u);
  EXPECT_EQ(rig.view.messages.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FormLogSaveTest, MenuItemInBothLanguagesAndOnlyWithLinesWithinReach) {
  const struct {
    uint32_t languageId;
    const char16_t* caption;
  } cases[] = {{kLanguageEnglishUs, u"Save Log…"}, {kLanguageChinesePrc, u"保存日志…"}};
  for (const auto& c : cases) {
    FormRig rig(c.languageId);
    rig.RevealDownloadPage();
    std::vector<LogMenuItem> menu = rig.form->LogMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].caption, c.caption);
    EXPECT_FALSE(menu[0].enabled);  // nothing to save yet
    rig.form->LogMenuChosen(LogMenuCommand::kSaveLog);
    EXPECT_TRUE(rig.view.fileRequests.empty());

    rig.form->ShowLogOnRichEdit("CP850 [Succeed]", false);
    EXPECT_TRUE(rig.form->LogMenu()[0].enabled);
  }
  // Before the service code the log's page is no page of the window.
  FormRig hidden;
  hidden.form->ShowLogOnRichEdit("CP850 [Succeed]", false);
  hidden.form->LogMenuChosen(LogMenuCommand::kSaveLog);
  EXPECT_TRUE(hidden.view.fileRequests.empty());
}

}  // namespace
}  // namespace lumora
