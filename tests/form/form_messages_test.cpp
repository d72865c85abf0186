// The form's failure reports and questions: the port-open error in the
// window's language, handlers without a selection, the basic settings sent
// and refused, settings files that fail, font files of the wrong size or too
// long, the all-fonts run that stalls, and Exit while busy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/hex.h"
#include "form_rig.h"
#include "settings/download_basic_set.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora {
namespace {

// Chooses catalogue row (1-based) and a file of size bytes for it.
void ChooseSizedDownload(SimFormRig& s, int row, int size) {
  const std::string path = s.sim.TempDir() + "/item.bin";
  WriteTestFile(path, std::string(static_cast<size_t>(size), '\x5A'));
  s.rig.Choose(ControlId::cbbCharset, row - 1);
  s.rig.view.fileNames.push_back(path);
  s.rig.Click(ControlId::btn_CharacterSetSelectFile);
}

// Another program holds the port while this lives. A killed simulator
// instead would free its terminal number for a test beside this one, whose
// display a click would then open and talk to.
class PortHolder {
 public:
  explicit PortHolder(const std::string& port) : fd_(::open(port.c_str(), O_RDWR | O_NOCTTY)) {}
  ~PortHolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool Holds() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

TEST(FormMessagesTest, OpenErrorFollowsTheLanguage) {
  const std::pair<uint32_t, const char*> cases[] = {
      {kLanguageEnglishUs, "Error opening serial port"},
      {kLanguageChinesePrc, "打开串口出错，此串口不存在或被占用"}};
  for (const auto& [language, text] : cases) {
    SimProcess sim;
    FormRig f(language);
    f.Choose(ControlId::cbb_SerialPort,
             f.IndexOf(ControlId::cbb_SerialPort, Utf8ToText(sim.PortPath())));
    PortHolder holder(sim.PortPath());
    ASSERT_TRUE(holder.Holds());
    f.Click(ControlId::btn_ClearDisplay);
    ASSERT_EQ(f.view.messages.size(), 1u);
    EXPECT_EQ(f.view.LastFlags(), MB_ICONERROR_OK);
    EXPECT_NE(f.view.LastText().find(text), std::string::npos) << f.view.LastText();
  }
}

// Behind the fixed open-error text the box's detail (or, for a run, the log)
// says why the system refused the port, as the command line does.
TEST(FormMessagesTest, OpenErrorCarriesTheSystemsReason) {
  struct Case {
    ControlId button;
    bool inLog;  // a run's own box has no detail: the log line says it
  };
  const Case cases[] = {{ControlId::btn_ClearDisplay, false},
                        {ControlId::btn_RestartDisplay, false},
                        {ControlId::btn_DownloadSetting, false},
                        {ControlId::btn_DownloadCodePage, false},
                        {ControlId::btn_CharacterSetDownAll, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    SimProcess sim;
    const std::string port = sim.PortPath();
    FormRig f;
    f.RevealDownloadPage();
    f.Choose(ControlId::cbb_SerialPort, f.IndexOf(ControlId::cbb_SerialPort, Utf8ToText(port)));
    PortHolder holder(port);
    ASSERT_TRUE(holder.Holds());
    f.Click(c.button);
    ASSERT_FALSE(f.view.messages.empty());
    const MessageBoxRequest& box = f.view.messages.back();
    EXPECT_NE(box.text.find("Error opening serial port!"), std::string::npos) << box.text;
    const auto isReason = [&port](const std::string& text) {
      return text == port + ": Device or resource busy";
    };
    if (c.inLog) {
      const auto& log = f.view.drawn.Log();
      ASSERT_FALSE(log.empty());
      EXPECT_TRUE(isReason(TextToUtf8(log.back().text))) << TextToUtf8(log.back().text);
      EXPECT_TRUE(log.back().error);
    } else {
      EXPECT_TRUE(isReason(box.detail)) << box.detail;
    }
  }
}

// Regression: loaded settings whose numbers no catalogue row carries were
// sent. They leave the groups without a selection; the handlers then ask for
// one instead of sending anything.
TEST(FormMessagesTest, RegressionLoadedValueWithoutACatalogueRowWasSent) {
  SimFormRig s;
  const std::string path = s.sim.TempDir() + "/odd.ini";
  WriteTestFile(path, R"({"Char_No": 99, "Expand_Char_No": 99})");
  s.rig.view.fileNames.push_back(path);
  s.rig.Click(ControlId::btn_loadsettings);
  EXPECT_EQ(s.rig[ControlId::rg_Down_InterChar].itemIndex, -1);
  EXPECT_EQ(s.rig[ControlId::rg_Down_CodePage].itemIndex, -1);
  s.rig.Click(ControlId::btn_DownloadCodePage);
  EXPECT_EQ(s.rig.view.LastText(), "Choose an InterChar and a CodePage first.");
  s.rig.Choose(ControlId::cbb_codepage_test, -1);
  s.rig.Click(ControlId::btn_TextSend);
  EXPECT_EQ(s.rig.view.LastText(), "Choose a code page first.");
  EXPECT_TRUE(NothingReceivedBefore(s));
}

TEST(FormMessagesTest, BasicSettingsGoOutAfterTheDateCheck) {
  SimFormRig s;
  // The date check carries today's date; a run across midnight may send
  // either day's.
  const std::string before = MakeDateCheck().stamp;
  s.rig.Click(ControlId::btn_DownloadSetting);
  const std::string after = MakeDateCheck().stamp;
  EXPECT_EQ(s.rig.view.LastText(), "Done !");
  EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONINFORMATION_OK);
  const Bytes block = BuildBasicSettingsBlock(s.rig.form->DisplayInfo());
  ASSERT_EQ(block.size(), 127u);
  EXPECT_EQ(BytesToHex(block.substr(0, 7)), "AA0000040000FF");
  nlohmann::json last;
  const std::string sent =
      "1B40"
      "1BEF0200" +
      after + BytesToHex(block);
  EXPECT_TRUE(s.sim.WaitReceived(sent, &last) || last.value("rx_hex", "") ==
                                                     "1B40"
                                                     "1BEF0200" +
                                                         before + BytesToHex(block))
      << last.dump();
}

TEST(FormMessagesTest, BasicSettingsFailures) {
  {
    SimFormRig s({"--wrong-date-check"});
    s.rig.Click(ControlId::btn_DownloadSetting);
    EXPECT_EQ(s.rig.view.LastText(), "Basic Setting Failed, Check Error");
    EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONERROR_OK);
  }
  {
    SimFormRig s({"--silent"});
    s.rig.Click(ControlId::btn_DownloadSetting);
    EXPECT_EQ(s.rig.view.LastText(), "Basic Setting Failed, Failed to read data");
  }
  // A file's value that no row carries is not sent: the display could not be
  // reached again at an unknown speed.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"Baud_Rate": 99})", "Choose a baud rate first."},
      {R"({"Expand_Char_No": 200})", "Choose a code page first."}};
  for (const auto& [content, message] : refused) {
    SimFormRig s;
    const std::string path = s.sim.TempDir() + "/s.ini";
    WriteTestFile(path, content);
    s.rig.view.fileNames.push_back(path);
    s.rig.Click(ControlId::btn_loadsettings);
    s.rig.Click(ControlId::btn_DownloadSetting);
    EXPECT_EQ(s.rig.view.LastText(), message);
    EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONERROR_OK);
    EXPECT_TRUE(NothingReceivedBefore(s));
  }
}

TEST(FormMessagesTest, SettingsFilesThatFail) {
  FormRig f;
  // A save into a missing folder shows the reason and no success.
  const std::string missing = "/tmp/lumora-form-no-such-folder/basic.ini";
  f.view.fileNames.push_back(missing);
  f.Click(ControlId::btn_savesettings);
  ASSERT_EQ(f.view.messages.size(), 1u);
  EXPECT_EQ(f.view.LastFlags(), MB_ICONERROR_OK);
  EXPECT_EQ(f.view.LastText(), "cannot write file " + missing + ": No such file or directory");
  // A JSON array is a type error: reported, nothing applied.
  const testing::TempDir dir;
  WriteTestFile(dir.File("array.ini"), "[1, 2]");
  f.Click(ControlId::btn_loadsettings);  // cancelled: only pads the lines
  const Text line1 = f[ControlId::edt_line1].text;
  const int interChar = f[ControlId::rg_Down_InterChar].itemIndex;
  f.view.fileNames.push_back(dir.File("array.ini"));
  f.Click(ControlId::btn_loadsettings);
  EXPECT_EQ(f.view.LastText().rfind("Get Settings Failed:", 0), 0u) << f.view.LastText();
  EXPECT_EQ(f[ControlId::edt_line1].text, line1);
  EXPECT_EQ(f[ControlId::rg_Down_InterChar].itemIndex, interChar);
  // Only the members a file holds change.
  WriteTestFile(dir.File("some.ini"), R"({"Comm_No": 7, "back_light": 9})");
  f.Type(ControlId::edt_line1, u"kept");
  f.view.fileNames.push_back(dir.File("some.ini"));
  f.Click(ControlId::btn_loadsettings);
  const ControlState& modes = f[ControlId::cbb_down_CommandMode];
  EXPECT_EQ(modes.items[static_cast<size_t>(modes.itemIndex)], u"CD5220");
  EXPECT_EQ(f[ControlId::rg_brightness].itemIndex, 2);  // back_light 9 -> "60%"
  EXPECT_EQ(f[ControlId::edt_line1].text.substr(0, 4), u"kept");
  // "Default Setting" brings the defaults back without a word.
  const size_t shown = f.view.messages.size();
  f.Click(ControlId::btn_Default);
  EXPECT_EQ(f[ControlId::edt_line1].text, u"*** VFD DISPLAY *** ");
  EXPECT_EQ(f.view.messages.size(), shown);
}

// A font file of another size than its set's is written only on "Yes".
TEST(FormMessagesTest, FontFileOfTheWrongSizeAsksFirst) {
  SimFormRig s;
  ChooseSizedDownload(s, 6, 36864);  // a mini set for CP850
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_EQ(s.rig.view.messages.size(), 1u);
  EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONQUESTION_YESNO_DEFAULT_NO);
  EXPECT_EQ(s.rig.view.LastText(),
            "CP850 is a font set of 102400 bytes; the file holds 36864 bytes.\nWrite it anyway?");
  EXPECT_FALSE(s.rig.form->Engine().RunActive());
  nlohmann::json last;
  EXPECT_TRUE(s.sim.WaitReceived("", &last)) << last.dump();
}

// A file longer than its item's room is refused before the display is
// touched: the neighbouring item in the flash stays whole.
TEST(FormMessagesTest, TooLongFileIsRefusedBeforeAnythingIsSent) {
  SimFormRig s;
  ChooseSizedDownload(s, 51, 8193);  // USA: 8192 bytes of room
  s.rig.Click(ControlId::btn_CharacterSetDownSingle);
  ASSERT_EQ(s.rig.view.messages.size(), 1u);
  EXPECT_EQ(s.rig.view.LastText(), "Cannot write USA from " + s.sim.TempDir() +
                                       "/item.bin: 8193 bytes, more than the 8192 bytes of room "
                                       "at 0x004C9000 before the next item");
  EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONERROR_OK);
  nlohmann::json last;
  EXPECT_TRUE(s.sim.WaitReceived("", &last)) << last.dump();
}

TEST(FormMessagesTest, AllFontsRunThatStallsReportsTimeOut) {
  ToolSettings tool = DefaultToolSettings();
  tool.reply_timeout_ms = 300;
  SimFormRig s({"--stall-after-blocks", "3"}, tool);
  s.rig.Click(ControlId::btn_CharacterSetDownAll);
  ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
    return !s.rig.form->Engine().RunActive() && s.rig[ControlId::PageControl1].enabled;
  }));
  const std::vector<MessageBoxRequest>& boxes = s.rig.view.messages;
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2].text, "Download: \r\n\r\nTime Out!");
  EXPECT_EQ(boxes[boxes.size() - 2].flags, MB_ICONERROR_OK);
}

TEST(FormMessagesTest, ExitClosesTheWindowAlsoWhenBusy) {
  FormRig f;
  f.form->actBtnDisableExecute();
  f.Click(ControlId::btn_Exit);
  EXPECT_TRUE(f.view.closed);
}

// The user nobody (effective user id) while this lives, so that the system
// refuses a port as it refuses a technician's user; root again afterwards.
class AsNobody {
 public:
  AsNobody() : changed_(::seteuid(65534) == 0) {}
  ~AsNobody() {
    if (changed_ && ::seteuid(0) != 0) std::abort();  // the rest would run as nobody
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;
  bool Changed() const { return changed_; }

 private:
  bool changed_;
};

// A port refused for want of rights: behind the fixed open-error text, the
// box's detail (or, for a run, the log) gives the system's reason and the
// same hint as the command line, here for a terminal of the group tty, which
// may only write to it.
TEST(FormMessagesTest, PermissionErrorCarriesTheHint) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to open the port as another user";
  struct Case {
    ControlId button;
    bool inLog;
  };
  for (const Case& c :
       {Case{ControlId::btn_ClearDisplay, false}, Case{ControlId::btn_CharacterSetDownAll, true}}) {
    SCOPED_TRACE(static_cast<int>(c.button));
    SimProcess sim;
    const std::string port = sim.PortPath();
    FormRig f;
    f.RevealDownloadPage();
    f.Choose(ControlId::cbb_SerialPort, f.IndexOf(ControlId::cbb_SerialPort, Utf8ToText(port)));
    ASSERT_EQ(::chown(port.c_str(), 0, 5), 0);
    ASSERT_EQ(::chmod(port.c_str(), 0620), 0);
    {
      const AsNobody nobody;
      ASSERT_TRUE(nobody.Changed());
      f.Click(c.button);
    }
    ASSERT_FALSE(f.view.messages.empty());
    EXPECT_NE(f.view.LastText().find("Error opening serial port!"), std::string::npos)
        << f.view.LastText();
    const std::string reason = port + ": Permission denied";
    const std::string hint =
        "Only root can open " + port +
        " (owner root, group tty, mode 620); its group may not read and write it. Run the "
        "command as root, or give your user access as root: 'sudo chown $USER " +
        port +
        "' (until the port is made again; a udev rule keeps it). 'lumora-cli doctor' checks "
        "everything else that stands in the way.";
    if (c.inLog) {
      const auto& log = f.view.drawn.Log();
      ASSERT_GE(log.size(), 2u);
      EXPECT_EQ(TextToUtf8(log[log.size() - 2].text), reason);
      EXPECT_EQ(TextToUtf8(log.back().text), hint);
      EXPECT_TRUE(log.back().error);
    } else {
      EXPECT_EQ(f.view.messages.back().detail, reason + "\n" + hint);
    }
  }
}

}  // namespace
}  // namespace lumora
