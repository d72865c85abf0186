// The settings files (save, load, the question before replacing, the
// failures) and the Download File page (item list, file choice, a run
// against lumora-sim, a stalled run, the format question).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "cli_runner.h"
#include "common/hex.h"
#include "common/text.h"
#include "form_rig.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// What a settings file carries, as the window shows it.
struct Basic {
  int speed, commandMode, interChar, codePage, brightness;
  bool scroll1, scroll2;
  Text line1, line2;
  // The defaulted comparison takes in each member, so a field added to the struct is compared
  // without further work once BasicOf fills it.
  bool operator==(const Basic&) const = default;
};

Basic BasicOf(const FormRig& f) {
  // The values are matched to the members by position. The first five are all int, so swapping two
  // of them would still compile and would go unnoticed when two windows are compared.
  return {f[ControlId::cbb_down_BaudRate].itemIndex,
          f[ControlId::cbb_down_CommandMode].itemIndex,
          f[ControlId::rg_Down_InterChar].itemIndex,
          f[ControlId::rg_Down_CodePage].itemIndex,
          f[ControlId::rg_brightness].itemIndex,
          f[ControlId::chk_Scroll1].checked,
          f[ControlId::chk_Scroll2].checked,
          f[ControlId::edt_line1].text,
          f[ControlId::edt_line2].text};
}

TEST(FormSettingsFilesTest, SavedFileRestoresTheWindow) {
  TempDir dir;
  FormRig f;
  f.Choose(ControlId::cbb_down_BaudRate, 4);
  f.Choose(ControlId::cbb_down_CommandMode, 7);
  f.Choose(ControlId::rg_Down_InterChar, 12);
  f.Choose(ControlId::rg_brightness, 3);
  f.form->CheckChanged(ControlId::chk_Scroll2, false);
  f.Type(ControlId::edt_line1, u"Привет");
  f.Type(ControlId::edt_line2, u"Second line");
  f.view.fileNames.push_back(dir.File("basic.txt"));
  f.Click(ControlId::btn_savesettings);
  const std::string saved = dir.File("basic.ini");
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_FALSE(fs::exists(dir.File("basic.txt")));
  EXPECT_EQ(f.view.LastText(), "Save Settings File Success:" + saved);
  EXPECT_EQ(f.view.LastFlags(), MB_ICONINFORMATION_OK);
  const FileDialogRequest& request = f.view.fileRequests.back();
  EXPECT_EQ(request.name, "dlgSave_settings");
  EXPECT_EQ(request.fileName, "Lumora");
  EXPECT_EQ(request.filter, "Settings Files(*.ini)|*.ini");
  EXPECT_TRUE(request.save);
  EXPECT_FALSE(request.confirmOverwrite);
  // Saving left the lines as typed; the file holds them padded (20 and 60
  // characters), as the display takes them, and so they load back.
  Basic before = BasicOf(f);
  EXPECT_EQ(before.line1, u"Привет");
  EXPECT_EQ(before.line2, u"Second line");
  before.line1 = PadRight(before.line1, 20, u' ');
  before.line2 = PadRight(before.line2, 60, u' ');
  f.Click(ControlId::btn_Default);
  EXPECT_EQ(f[ControlId::cbb_down_BaudRate].itemIndex, 0);
  f.view.fileNames.push_back(saved);
  f.Click(ControlId::btn_loadsettings);
  EXPECT_EQ(f.view.LastText(), "Load Settings Success!");
  EXPECT_EQ(f.view.fileRequests.back().name, "dlgOpen_settings");
  EXPECT_EQ(BasicOf(f), before);
  EXPECT_EQ(BasicOf(f).line1, f.view.drawn[ControlId::edt_line1].text);
  // The next save starts in the folder of the last one.
  f.Click(ControlId::btn_savesettings);
  EXPECT_EQ(f.view.fileRequests.back().folder, dir.path());
}

// Regression: Save Setting asked about replacing the name picked in the
// dialog, not the .ini name it then wrote.
TEST(FormSettingsFilesTest, RegressionSaveAskedAboutThePickedNameNotTheOneWritten) {
  struct Case {
    const char* existing;
    const char* picked;
    int answer;  // 0: no question
    bool written;
  };
  const Case cases[] = {
      {"basic.txt", "basic.txt", 0, true},
      {"basic.ini", "basic", ID_NO, false},
      {"basic.ini", "basic", ID_YES, true},
      {"basic.ini", "basic.json", ID_YES, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteTestFile(dir.File(c.existing), "old");
    FormRig f;
    if (c.answer != 0) f.view.answers.push_back(c.answer);
    f.view.fileNames.push_back(dir.File(c.picked));
    f.Click(ControlId::btn_savesettings);
    int questions = 0;
    for (const MessageBoxRequest& m : f.view.messages) {
      if (m.flags != MB_ICONQUESTION_YESNO) continue;
      ++questions;
      EXPECT_EQ(m.text, "basic.ini already exists.\nDo you want to replace it?");
    }
    EXPECT_EQ(questions, c.answer != 0 ? 1 : 0) << c.picked;
    EXPECT_EQ(ReadTestFile(dir.File("basic.ini")).rfind('{', 0) == 0, c.written) << c.picked;
  }
}

TEST(FormSettingsFilesTest, LoadFailuresKeepTheWindow) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    const char* message;
    int flags;
    const char* beforePath;  // the box's detail: beforePath, the file, afterPath
    const char* afterPath;
  };
  const Case cases[] = {
      {"missing.ini", nullptr, "Load Settings Error!", MB_ICONWARNING_OK, "cannot read ",
       ": no such file"},
      {"empty.ini", "", "Load Settings Error!", MB_ICONWARNING_OK, "cannot read ",
       ": the file is empty"},
      {"text.ini", "\nBaud_Rate=4", "Parsing failed!", MB_ICONWARNING_OK, "",
       ", line 2, column 1: syntax error while parsing value - invalid literal; last read: 'B'"},
      {"empty-object.ini", "{}", "Load Settings Success!", MB_ICONINFORMATION_OK, "", nullptr},
      // Loaded, but the box warns and says why.
      {"odd.ini", "{\"comm_No\": 7}", "Load Settings Success!", MB_ICONWARNING_OK, "",
       ": unknown member \"comm_No\" skipped; did you mean \"Comm_No\"?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.content) WriteTestFile(dir.File(c.name), c.content);
    FormRig f;
    f.Choose(ControlId::rg_Down_InterChar, 5);
    f.view.fileNames.push_back(dir.File(c.name));
    f.Click(ControlId::btn_loadsettings);
    EXPECT_EQ(f.view.LastText(), c.message);
    EXPECT_EQ(f.view.LastFlags(), c.flags);
    EXPECT_EQ(f.view.messages.back().detail,
              c.afterPath ? c.beforePath + dir.File(c.name) + c.afterPath : "");
    EXPECT_EQ(f[ControlId::rg_Down_InterChar].itemIndex, 5);
  }
}

// The command line's welcome options write the file the window writes when
// the lines are typed with the welcome message's code page set to CP866.
TEST(FormSettingsFilesTest, WelcomeOptionsOfTheCommandLineSaveWhatTheWindowSaves) {
  const std::string line1 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  const std::string line2 =
      "\xD0\xA1\xD0\xBF\xD0\xB0\xD1\x81\xD0\xB8\xD0\xB1\xD0\xBE "
      "\xD0\xB7\xD0\xB0 \xD0\xBF\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBF\xD0\xBA\xD1\x83";
  TempDir dir;
  FormRig f;
  f.Choose(ControlId::cbb_CodePage, f.IndexOf(ControlId::cbb_CodePage, u"CP866"));
  f.Type(ControlId::edt_line1, Utf8ToText(line1));
  f.Type(ControlId::edt_line2, Utf8ToText(line2));
  f.view.fileNames.push_back(dir.File("window.ini"));
  f.Click(ControlId::btn_savesettings);
  ASSERT_EQ(f.view.LastText(), "Save Settings File Success:" + dir.File("window.ini"));

  const clitest::CliResult cli =
      clitest::RunCli({"settings", "save", dir.File("cli.ini"), "--welcome1", line1, "--welcome2",
                       line2, "--welcome-codepage", "CP866"},
                      dir.path());
  ASSERT_EQ(cli.exitCode, 0) << cli.err;
  const std::string saved = ReadTestFile(dir.File("window.ini"));
  EXPECT_NE(saved.find("\x8F\xE0\xA8\xA2\xA5\xE2"), std::string::npos);  // CP866 bytes
  EXPECT_EQ(ReadTestFile(dir.File("cli.ini")), saved);
}

// The block the display took as its settings: AA 00 00 04 00 00 FF, then the
// two lines (padded to 20 and 60 characters) and forty 00h.
std::string BlockHex(const Bytes& line1, const Bytes& line2) {
  return BytesToHex(MakeBytes({0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFF}) + line1 + line2 +
                    std::string(40, '\0'));
}

void ExpectSettingsBlock(SimProcess& sim, const std::string& hex) {
  nlohmann::json last;
  EXPECT_TRUE(
      sim.WaitForState([&](const nlohmann::json& st) { return st["settings_block_hex"] == hex; },
                       std::chrono::seconds(5), &last))
      << last["settings_block_hex"];
}

const Bytes kDefaultLine2 = "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ');

// Loads content as a settings file through "Load Setting".
void LoadSettings(FormRig& f, const std::string& path, const std::string& content) {
  WriteTestFile(path, content);
  f.view.fileNames.push_back(path);
  f.Click(ControlId::btn_loadsettings);
}

// Regression: "Load Setting" of a file whose line 1 is longer than the
// display's line kept it whole, and "Download Setting" then sent a block in
// which every field behind line 1 had moved. The line is cut to 20
// characters with a warning, and the block keeps its layout.
TEST(FormSettingsFilesTest, RegressionLongWelcomeLineShiftedTheSettingsBlock) {
  SimFormRig s;
  FormRig& f = s.rig;
  const std::string path = s.sim.TempDir() + "/long.ini";
  LoadSettings(f, path, R"({"wel_mess1": "This line is far too long for twenty"})");
  EXPECT_EQ(f.view.LastText(), "Load Settings Success!");
  EXPECT_EQ(f.view.LastFlags(), MB_ICONWARNING_OK);
  EXPECT_EQ(f.view.messages.back().detail,
            path +
                ": \"wel_mess1\" (line 1) is 36 characters long; the display takes 20: cut to "
                "its first 20 characters");
  EXPECT_EQ(f[ControlId::edt_line1].text, u"This line is far too");
  f.Click(ControlId::btn_DownloadSetting);
  EXPECT_EQ(f.view.LastText(), "Done !");
  ExpectSettingsBlock(s.sim, BlockHex("This line is far too", kDefaultLine2));
}

// Regression: a welcome line of UTF-8 text was only warned about at load and
// then sent. "Download Setting" asks first; No sends nothing, Yes sends it.
TEST(FormSettingsFilesTest, RegressionUtf8WelcomeLineWasSentWithoutAQuestion) {
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  SimFormRig s;
  FormRig& f = s.rig;
  LoadSettings(f, s.sim.TempDir() + "/utf8.ini", "{\"wel_mess1\": \"" + privet + "\"}");
  ASSERT_EQ(f.view.LastText(), "Load Settings Success!");
  for (const int answer : {int(ID_NO), int(ID_YES)}) {
    f.view.answers.push_back(answer);
    f.Click(ControlId::btn_DownloadSetting);
    bool asked = false;
    for (const MessageBoxRequest& m : f.view.messages) {
      asked = asked || (m.text ==
                            "Line 1 looks like UTF-8 text, not the display's code page. Send it "
                            "anyway?" &&
                        m.flags == MB_ICONQUESTION_YESNO);
    }
    EXPECT_TRUE(asked);
    if (answer == ID_NO) {
      EXPECT_EQ(f.view.LastFlags(), MB_ICONQUESTION_YESNO) << "a box followed the No";
      f.Click(ControlId::btn_ClearDisplay);
      nlohmann::json last;
      EXPECT_TRUE(s.sim.WaitReceived("0C", &last)) << last.dump();
      continue;
    }
    EXPECT_EQ(f.view.LastText(), "Done !");
    ExpectSettingsBlock(s.sim, BlockHex(privet + std::string(8, ' '), kDefaultLine2));
  }
}

// Regression: a brightness "Setting" refreshed the record from the window and
// padded the edits with blanks too, so line 1 was full and a character typed
// at its end was dropped. The edits keep what was typed; the record and the
// block keep the padding.
TEST(FormSettingsFilesTest, RegressionBrightnessSettingFilledTheWelcomeLinesWithBlanks) {
  SimFormRig s;
  FormRig& f = s.rig;
  f.Type(ControlId::edt_line1, u"HELLO");
  f.Type(ControlId::edt_line2, u"Thank you for shopping");  // 22 characters
  f.Click(ControlId::btn_brightness_set);
  EXPECT_TRUE(f.view.messages.empty()) << f.view.LastText();
  EXPECT_EQ(f.view.drawn[ControlId::edt_line1].text, u"HELLO");
  EXPECT_EQ(f.view.drawn[ControlId::edt_line2].text, u"Thank you for shopping");
  EXPECT_EQ(f.form->DisplayInfo().wel_mess1, "HELLO" + std::string(15, ' '));
  EXPECT_EQ(f.form->DisplayInfo().wel_mess2.size(), 60u);
  // The preview's note counts the characters shown, not the padding.
  EXPECT_EQ(TextToUtf8(f.view.drawn[ControlId::lbl_PreviewNote].text),
            "Line 2 has 22 characters: the picture shows the first 20.");
  // Typing at the end goes on as before.
  EXPECT_EQ(f[ControlId::edt_line1].maxLength, 20);
  f.Type(ControlId::edt_line1, u"HELLO!");
  EXPECT_EQ(f.form->Controls().edt_line1, u"HELLO!");
  EXPECT_EQ(f.Utf8(ControlId::lbl_mess1_count), "6");
  f.Click(ControlId::btn_DownloadSetting);
  EXPECT_EQ(f.view.drawn[ControlId::edt_line1].text, u"HELLO!");
  ExpectSettingsBlock(s.sim, BlockHex("HELLO!" + std::string(14, ' '),
                                      "Thank you for shopping" + std::string(38, ' ')));
}

// In a code page of two bytes a character (Katakana, Windows 932) a line is
// padded to its place in bytes; a line of more bytes than its place is not
// sent, as the fields behind it would move.
TEST(FormSettingsFilesTest, RegressionFullWidthWelcomeLineShiftedTheSettingsBlock) {
  SimFormRig s;
  FormRig& f = s.rig;
  f.Choose(ControlId::cbb_CodePage, f.IndexOf(ControlId::cbb_CodePage, u"Katakana"));
  f.Type(ControlId::edt_line1, u"アイウエオカキクケコ");  // 10 characters, 20 bytes
  f.Click(ControlId::btn_DownloadSetting);
  EXPECT_EQ(f.view.LastText(), "Done !");
  ExpectSettingsBlock(s.sim, BlockHex("\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83"
                                      "\x4C\x83\x4E\x83\x50\x83\x52",
                                      kDefaultLine2));
  const std::string sent = s.sim.State().value("rx_hex", std::string());
  f.Type(ControlId::edt_line1, u"アイウエオカキクケコサ");  // 11 characters, 22 bytes
  f.Click(ControlId::btn_DownloadSetting);
  EXPECT_EQ(f.view.LastText(),
            "Basic Setting Failed, line 1 takes 22 bytes in its code page; the display's line "
            "takes 20.");
  EXPECT_EQ(f.view.LastFlags(), MB_ICONERROR_OK);
  f.Click(ControlId::btn_ClearDisplay);
  nlohmann::json last;
  EXPECT_TRUE(s.sim.WaitReceived(sent + "0C", &last)) << last.value("rx_hex", std::string());
}

TEST(FormSettingsFilesTest, CancelledDialogsDoNothing) {
  FormRig f;
  // No file name is queued, which makes the test view answer as if the dialog had been cancelled.
  f.Click(ControlId::btn_loadsettings);
  f.Click(ControlId::btn_savesettings);
  EXPECT_EQ(f.view.fileRequests.size(), 2u);
  EXPECT_TRUE(f.view.messages.empty());
}

TEST(FormFoldersTest, DialogsStartAtHomeThenInTheFolderUsedLast) {
  struct Case {
    ControlId button;
    const char* dialog;
  };
  const Case cases[] = {{ControlId::btn_savesettings, "dlgSave_settings"},
                        {ControlId::btn_loadsettings, "dlgOpen_settings"},
                        {ControlId::btn_CharacterSetSelectFile, "OpenDialog2"}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteTestFile(dir.File("chosen.ini"), "{}");
    FormRig f;
    f.RevealDownloadPage();
    f.Choose(ControlId::cbbCharset, 5);
    f.view.fileNames.push_back(dir.File("chosen.ini"));
    f.Click(c.button);
    ASSERT_EQ(f.view.fileRequests.size(), 1u) << c.dialog;
    EXPECT_EQ(f.view.fileRequests[0].name, c.dialog);
    EXPECT_EQ(f.view.fileRequests[0].folder, "") << "the user's home folder, the toolkit's";
    f.Click(c.button);
    EXPECT_EQ(f.view.fileRequests.back().folder, dir.path()) << c.dialog;
  }
}

TEST(FormPortsTest, DisplayAttachedAfterStartIsListedWhenTheListOpens) {
  FormRig f;
  const ControlState& ports = f[ControlId::cbb_SerialPort];
  const Text chosen =
      ports.itemIndex >= 0 ? ports.items[static_cast<size_t>(ports.itemIndex)] : u"";
  SimProcess sim;
  const Text added = Utf8ToText(sim.PortPath());
  ASSERT_EQ(f.IndexOf(ControlId::cbb_SerialPort, added), -1) << "listed before it started";
  f.form->DropDownOpening(ControlId::cbb_SerialPort);
  const int index = f.IndexOf(ControlId::cbb_SerialPort, added);
  ASSERT_GE(index, 0);
  ASSERT_EQ(ports.notes.size(), ports.items.size());
  EXPECT_EQ(ports.notes[static_cast<size_t>(index)], u"lumora-sim");
  // The open list names it; the closed list shows the port's name alone.
  EXPECT_EQ(OpenListEntry(ports, static_cast<size_t>(index)), added + u"   (lumora-sim)");
  EXPECT_EQ(f.view.drawn[ControlId::cbb_SerialPort].items, ports.items);
  // The port chosen before stays chosen.
  if (!chosen.empty()) {
    EXPECT_EQ(ports.items[static_cast<size_t>(ports.itemIndex)], chosen);
    EXPECT_EQ(f.form->Serial().SelectedPort, TextToUtf8(chosen));
  }
  EXPECT_TRUE(f.view.messages.empty());
}

TEST(FormDownloadPageTest, ItemListAndFileChoice) {
  FormRig f;
  f.RevealDownloadPage();
  EXPECT_EQ(f[ControlId::cbbCharset].items[5], u"CP850");
  f.Choose(ControlId::cbbCharset, 5);
  EXPECT_EQ(f.Utf8(ControlId::edt_addr), "0x00032000");
  EXPECT_FALSE(f[ControlId::edt_filename].text.empty());
  EXPECT_TRUE(f[ControlId::btn_CharacterSetSelectFile].enabled);
  EXPECT_FALSE(f[ControlId::btn_CharacterSetDownSingle].enabled);
  f.view.fileNames.push_back("/tmp/font.bin");
  f.Click(ControlId::btn_CharacterSetSelectFile);
  EXPECT_EQ(f.view.fileRequests.back().name, "OpenDialog2");
  EXPECT_EQ(f.view.fileRequests.back().filter,
            "Bin Files(*.bin)|*.bin|JPEG Image File (*.jpg)|*.jpg");
  EXPECT_EQ(f.Utf8(ControlId::pnlCharsetFilename), "/tmp/font.bin");
  EXPECT_TRUE(f[ControlId::btn_CharacterSetDownSingle].enabled);
  // Another row keeps the file; a cancelled dialog forgets it.
  f.Choose(ControlId::cbbCharset, 0);
  EXPECT_TRUE(f[ControlId::btn_CharacterSetDownSingle].enabled);
  f.Click(ControlId::btn_CharacterSetSelectFile);
  EXPECT_TRUE(f[ControlId::pnlCharsetFilename].text.empty());
  EXPECT_FALSE(f[ControlId::btn_CharacterSetDownSingle].enabled);
  f.Choose(ControlId::cbbCharset, -1);
  EXPECT_FALSE(f[ControlId::btn_CharacterSetSelectFile].enabled);
  EXPECT_TRUE(f[ControlId::edt_addr].text.empty());
}

// Chooses catalogue row (1-based) and a file of size bytes for it.
void ChooseDownload(SimFormRig& s, int row, int size) {
  const std::string path = s.sim.TempDir() + "/item.bin";
  std::string data(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; ++i) data[static_cast<size_t>(i)] = static_cast<char>(i * 7);
  WriteTestFile(path, data);
  s.rig.Choose(ControlId::cbbCharset, row - 1);
  s.rig.view.fileNames.push_back(path);
  s.rig.Click(ControlId::btn_CharacterSetSelectFile);
  s.rig.view.answers.push_back(ID_YES);  // "Write it anyway?": a short file is quicker
}

// All three conditions are needed because the end of a run comes in steps: the "Done!" box is
// shown while the pages are still disabled. The drawn state is read for the progress and the
// pages, so the user's view must have caught up too.
bool Idle(const FormRig& f) {
  return !f.form->Engine().RunActive() && !f.view.drawn.ProgressVisible() &&
         f.view.drawn[ControlId::PageControl1].enabled;
}

// The run's end shows "Done!" while the window is still busy, then the
// controls come back; ticks and late work during the box run once.
TEST(FormDownloadPageTest, RunEndsWithDoneBeforeTheControlsComeBack) {
  SimFormRig s;
  ChooseDownload(s, 6, 1000);  // CP850: four blocks
  std::vector<int> positions;
  bool pagesDisabled = false;
  bool busyBehindDone = false;
  int doneBoxes = 0;
  s.rig.view.onDraw = [&](const FormState& st) {
    if (st.ProgressVisible()) positions.push_back(st.ProgressPos());
    pagesDisabled = pagesDisabled || !st[ControlId::PageControl1].enabled;
    // One item: its own progress says enough, no time left of a run.
    EXPECT_EQ(TextToUtf8(st.StatusPanel(1)).find(" left"), std::string::npos);
    EXPECT_TRUE(st.ProgressText().empty());
  };
  s.rig.view.whileBoxOpen = [&](const MessageBoxRequest& box) {
    if (box.text.rfind("Done!", 0) != 0) return;
    ++doneBoxes;
    busyBehindDone = !s.rig.view.drawn[ControlId::PageControl1].enabled;
    s.rig.form->TimerFired(FormTimer::tmr1);
    s.rig.form->RunPosted();
  };
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] { return Idle(s.rig); }));
  EXPECT_EQ(s.rig.view.LastText(), "Done! [Succeed 1 / Failed 0]");
  EXPECT_EQ(doneBoxes, 1);
  EXPECT_TRUE(busyBehindDone);
  EXPECT_TRUE(pagesDisabled);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), 4);
  ASSERT_EQ(s.rig.view.drawn.Log().size(), 2u);
  EXPECT_EQ(s.rig.view.drawn.Log()[0].text, u"CP850 [Succeed]");
  EXPECT_FALSE(s.rig.view.drawn.Log()[0].error);
  EXPECT_EQ(TextToUtf8(s.rig.view.drawn.Log()[1].text),
            "The display on " + s.sim.PortPath() + " answers at 9600 baud, firmware version 30.");
  for (int panel = 1; panel < 4; ++panel) EXPECT_TRUE(s.rig.view.drawn.StatusPanel(panel).empty());
  EXPECT_FALSE(s.rig.view.TimerRunning(FormTimer::tmr1));
  EXPECT_FALSE(s.rig.view.TimerRunning(FormTimer::timOut));
}

// Unlike "Done!", "Time Out!" opens over a window that is idle again: the
// time-out has already given the controls back and hidden the progress.
TEST(FormDownloadPageTest, StalledRunEndsWithTimeOut) {
  ToolSettings tool = DefaultToolSettings();
  tool.reply_timeout_ms = 300;
  SimFormRig s({"--stall-after-blocks", "2"}, tool);
  ChooseDownload(s, 6, 2000);
  bool idleBehindTimeOut = false;
  s.rig.view.whileBoxOpen = [&](const MessageBoxRequest& box) {
    if (box.text == "Time Out!") idleBehindTimeOut = Idle(s.rig);
  };
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] { return Idle(s.rig); }));
  // Then the question whether to bring the display back (No: nothing sent).
  const std::vector<MessageBoxRequest>& boxes = s.rig.view.messages;
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2].text, "Time Out!");
  EXPECT_EQ(boxes[boxes.size() - 2].flags, MB_ICONERROR_OK);
  EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONQUESTION_YESNO);
  EXPECT_TRUE(idleBehindTimeOut);
  EXPECT_FALSE(s.rig.view.TimerRunning(FormTimer::timOut));
  EXPECT_FALSE(s.rig.view.TimerRunning(FormTimer::tmr1));
  EXPECT_TRUE(s.rig[ControlId::btn_RestartDisplay].enabled);
  // The log says how to reach the display stranded at the transfer speed.
  const auto& log = s.rig.view.drawn.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(TextToUtf8(log.back().text),
            "The display stopped answering and is probably still at 115200 baud: choose 115200 "
            "as the Baud Rate and press Restart Display to bring it back to its own speed.");
}

// Closing the window in the middle of a transfer asks first. "Yes" stops the
// run as the command line's Ctrl-C does: the display goes back to the chosen
// speed and the port is closed before the window closes. "No" keeps the run.
TEST(FormDownloadPageTest, ClosingDuringATransferAsksAndStopsTheRunOnYes) {
  struct Case {
    const char* name;
    bool titleBar;  // the window's close button, else btn_Exit
    int answer;
  };
  const Case cases[] = {
      {"Exit, Yes", false, ID_YES},
      {"Exit, No", false, ID_NO},
      {"title bar, Yes", true, ID_YES},
      {"title bar, No", true, ID_NO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFormRig s({"--baud", "19200"});
    // The simulator and the window are set to the same speed, because the window must reach the
    // display first. The state checked at the end expects this speed again.
    s.rig.Choose(ControlId::cbb_BaudRate, 1);  // 19200
    // The file is large enough for the transfer to be still running once the progress has passed
    // 4, when the close is tried.
    ChooseDownload(s, 6, 12000);
    s.rig.Click(ControlId::btn_CharacterSetDownSingle);
    ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] { return s.rig.view.drawn.ProgressPos() > 4; }));
    // The answer queued by ChooseDownload was used when the run began, so this one goes to the
    // question about closing.
    s.rig.view.answers.push_back(c.answer);
    bool mayClose = false;
    // The title bar asks the form and uses its result, while the Exit button closes the view
    // itself. The two paths must lead to the same outcome.
    if (c.titleBar) {
      mayClose = s.rig.form->FormCloseQuery();
    } else {
      s.rig.Click(ControlId::btn_Exit);
      mayClose = s.rig.view.closed;
    }
    EXPECT_EQ(s.rig.view.LastText(), "A transfer is running. Stop it and exit?");
    EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONQUESTION_YESNO);
    // After "No" the run must not only stay active but also finish normally, so it is pumped to
    // its end. The checks for a stopped run are then skipped.
    if (c.answer == ID_NO) {
      EXPECT_FALSE(mayClose);
      EXPECT_TRUE(s.rig.form->Engine().RunActive());
      ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] { return Idle(s.rig); }));
      EXPECT_EQ(s.rig.view.LastText(), "Done! [Succeed 1 / Failed 0]");
      continue;
    }
    EXPECT_TRUE(mayClose);
    EXPECT_FALSE(s.rig.form->Engine().RunActive());
    EXPECT_FALSE(s.rig.form->Serial().TransferPort);
    nlohmann::json state;
    // The simulator follows the port in a process of its own, so its state is polled for up to
    // five seconds. The speed, the closed port and the ended download must all hold in the same
    // state.
    EXPECT_TRUE(s.sim.WaitForState(
        [](const nlohmann::json& st) {
          return st["baud"] == 19200 && st["tty"]["open"] == false &&
                 st["download"]["active"] == false;
        },
        std::chrono::seconds(5), &state))
        << state.dump();
    // Once agreed, the toolkit's own close is not asked about again.
    EXPECT_TRUE(s.rig.form->FormCloseQuery());
  }
}

// A run of several items shows the whole run's time left across the
// progress bar. Regression: it followed the item's status in the status
// panel, which cut it off ("...0s lef").
TEST(FormDownloadPageTest, RunOfSeveralItemsShowsItsTimeLeftOnTheProgressBar) {
  SimFormRig s;
  s.rig.Choose(ControlId::cbbCharset, 0);
  s.rig.Click(ControlId::btn_CharacterSetDownAll);
  std::string left;
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
    left = TextToUtf8(s.rig.view.drawn.ProgressText());
    return !left.empty();
  }));
  EXPECT_TRUE(std::regex_match(left, std::regex("(\\d+m)?\\d+s left in the run"))) << left;
  const std::string status = TextToUtf8(s.rig.view.drawn.StatusPanel(1));
  EXPECT_TRUE(std::regex_match(status, std::regex("Download \\S+"))) << status;
  s.rig.view.answers.push_back(ID_YES);
  EXPECT_TRUE(s.rig.form->FormCloseQuery());
}

TEST(FormDownloadPageTest, ClosingWhileIdleAsksNothing) {
  FormRig f;
  EXPECT_TRUE(f.form->FormCloseQuery());
  EXPECT_TRUE(f.view.messages.empty());
}

TEST(FormDownloadPageTest, FormatAsksFirst) {
  for (const int answer : {int(ID_NO), int(ID_YES)}) {
    SimFormRig s;
    s.rig.view.answers.push_back(answer);
    s.rig.Click(ControlId::btn_Format);
    ASSERT_EQ(s.rig.view.messages.size(), 1u);
    const MessageBoxRequest& asked = s.rig.view.messages.back();
    EXPECT_EQ(asked.caption, "Ask");
    EXPECT_EQ(asked.text, "Are you sure you want to format the storage?");
    EXPECT_EQ(asked.flags, MB_ICONQUESTION_YESNO_DEFAULT_NO);
    if (answer == ID_NO) s.rig.Click(ControlId::btn_ClearDisplay);
    nlohmann::json last;
    EXPECT_TRUE(s.sim.WaitReceived(answer == ID_YES ? "02070500" : "0C", &last)) << last.dump();
    EXPECT_FALSE(s.rig.form->Serial().TransferPort);
  }
}

TEST(FormDownloadPageTest, PreparationFailuresLeaveTheWindowIdle) {
  struct Case {
    std::vector<std::string> simArgs;
    const char* message;
  };
  const Case cases[] = {
      {{"--wrong-auth"}, "Check failed !"},
      {{"--model", "HV999-XX"}, "Not found the devies!Unknown model !"},
  };
  for (const Case& c : cases) {
    SimFormRig s(c.simArgs);
    // Row 64 is entry 63. Its 1728 bytes are the full size of a mini international set, twelve
    // glyphs of 144 bytes.
    ChooseDownload(s, 64, 1728);  // mini_USA
    // A file of the right size raises no "Write it anyway?", so the answer queued by
    // ChooseDownload is dropped. The failure must then be the only box.
    s.rig.view.answers.clear();
    s.rig.Click(ControlId::btn_CharacterSetDownSingle);
    ASSERT_EQ(s.rig.view.messages.size(), 1u);
    EXPECT_EQ(s.rig.view.LastText(), c.message);
    EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONERROR_OK);
    // No pumping is needed: the preparation fails inside the click, and the window must be usable
    // again by the time the click returns.
    EXPECT_TRUE(Idle(s.rig));
    EXPECT_FALSE(s.rig.form->Serial().TransferPort);
  }
}

}  // namespace
}  // namespace lumora
