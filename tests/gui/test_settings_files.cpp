// Basic settings: download to the display, defaults, and settings files
// saved from and loaded into the window.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/hex.h"
#include "display/download_basic_set.h"
#include "gui_tests.h"
#include "sim_window.h"

namespace lumora {
namespace {

// The window state a settings file carries.
struct BasicState {
  QString speed, commandMode, interChar, codePage, line1, line2;
  bool scroll1 = false, scroll2 = false;
  // -1 stands for no item selected, as itemIndex reports it.
  int brightness = -1;
  // Compares all members, so one added later joins the comparison by itself. StateOf must then
  // fill it too.
  bool operator==(const BasicState&) const = default;
};

// Groups are recorded by the caption of the selected button, so a failed comparison concerns what
// the person sees. Without a selection the index is -1 and an empty string is returned instead of
// asking for a button that does not exist.
BasicState StateOf(const WindowHarness& h) {
  auto group = [&](const char* name) {
    RadioGroupBox* g = h.Group(name);
    return g->itemIndex() >= 0 ? g->button(g->itemIndex())->text() : QString();
  };
  // The values are matched to the members by position. Two neighbouring strings swapped here would
  // compile without complaint.
  return {h.List("cbb_down_BaudRate")->currentText(),
          h.List("cbb_down_CommandMode")->currentText(),
          group("rg_Down_InterChar"),
          group("rg_Down_CodePage"),
          h.Edit("edt_line1")->text(),
          h.Edit("edt_line2")->text(),
          h.Get<QCheckBox>("chk_Scroll1")->isChecked(),
          h.Get<QCheckBox>("chk_Scroll2")->isChecked(),
          h.Group("rg_brightness")->itemIndex()};
}

// True only when the bytes were all accepted. Empty content works too: write returns 0, which
// equals the size, and an empty file is left behind. The file is closed on return, so the window
// can read it at once.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class SettingsFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // A round trip: change the controls, save, go back to the defaults, load, and compare with the
  // state at saving.
  void savedFileRestoresTheWindow() {
    QTemporaryDir dir;
    WindowHarness h;
    h.List("cbb_down_BaudRate")->setCurrentIndex(4);
    h.List("cbb_down_CommandMode")->setCurrentIndex(7);
    h.ClickItem("rg_Down_InterChar", 12);
    h.ClickItem("rg_brightness", 3);
    h.Get<QCheckBox>("chk_Scroll2")->setChecked(false);
    h.Edit("edt_line1")->setText(QStringLiteral("Привет"));
    h.Edit("edt_line2")->setText(QStringLiteral("Second line"));

    // The person types .txt, but the saved file must end in .ini. Both the new name and the
    // absence of the typed one are checked.
    h.dialogs.fileNames.push_back(dir.filePath("basic.txt"));
    h.Click("btn_savesettings");
    const QString saved = dir.filePath("basic.ini");
    QVERIFY(QFile::exists(saved));
    QVERIFY(!QFile::exists(dir.filePath("basic.txt")));
    QCOMPARE(h.dialogs.LastText(), "Save Settings File Success:" + saved.toStdString());
    QCOMPARE(h.dialogs.LastFlags(), int(MB_ICONINFORMATION_OK));
    const FileDialogRequest& request = h.dialogs.fileRequests.back();
    QCOMPARE(request.name, QStringLiteral("dlgSave_settings"));
    QCOMPARE(request.fileName, QStringLiteral("Lumora"));
    QCOMPARE(request.filter, QStringLiteral("Settings Files(*.ini)"));
    // Saving padded the lines in the window (20 and 60 characters).
    const BasicState before = StateOf(h);
    QCOMPARE(before.line1.size(), 20);
    QCOMPARE(before.line2.size(), 60);
    QCOMPARE(before.interChar, QStringLiteral("Russia"));
    QCOMPARE(before.codePage, QStringLiteral("CP866"));

    // Moves the controls away from the saved values, so the comparison after loading cannot pass
    // on leftovers.
    h.Click("btn_Default");
    QCOMPARE(StateOf(h).speed, QStringLiteral("9600"));
    QCOMPARE(StateOf(h).brightness, 1);

    h.dialogs.fileNames.push_back(saved);
    h.Click("btn_loadsettings");
    QCOMPARE(h.dialogs.LastText(), std::string("Load Settings Success!"));
    QCOMPARE(h.dialogs.fileRequests.back().name, QStringLiteral("dlgOpen_settings"));
    QCOMPARE(StateOf(h), before);
    QCOMPARE(h.List("cbb_CodePage")->currentText(), QStringLiteral("CP866"));

    // The next save starts in the folder of the last one.
    h.dialogs.fileNames.push_back(std::nullopt);
    h.Click("btn_savesettings");
    QCOMPARE(h.dialogs.fileRequests.back().folder, dir.path());
  }

  void defaultSettingIsSilent() {
    WindowHarness h;
    // A new window shows the defaults, so its state serves as the expected result and no values
    // are repeated here.
    const BasicState defaults = StateOf(h);
    h.List("cbb_down_CommandMode")->setCurrentIndex(0);
    h.ClickItem("rg_Down_InterChar", 3);
    h.Edit("edt_line1")->setText("x");
    h.Click("btn_Default");
    QCOMPARE(StateOf(h), defaults);
    QVERIFY(h.dialogs.messages.empty());
  }

  // A missing and an empty file have the same content column, so exists tells them apart. Both
  // give the same warning, text that is not JSON gives another, and an empty object is a valid
  // file that changes nothing.
  void loadFailures_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("flags");
    QTest::newRow("missing file") << QByteArray() << false << "Load Settings Error!"
                                  << int(MB_ICONWARNING_OK);
    QTest::newRow("empty file") << QByteArray() << true << "Load Settings Error!"
                                << int(MB_ICONWARNING_OK);
    QTest::newRow("not JSON") << QByteArray("Baud_Rate=4") << true << "Parsing failed!"
                              << int(MB_ICONWARNING_OK);
    QTest::newRow("empty object") << QByteArray("{}") << true << "Load Settings Success!"
                                  << int(MB_ICONINFORMATION_OK);
  }
  void loadFailures() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    QFETCH(int, flags);
    QTemporaryDir dir;
    const QString path = dir.filePath("s.ini");
    if (exists) QVERIFY(WriteFile(path, content));
    WindowHarness h;
    h.ClickItem("rg_Down_InterChar", 5);
    const BasicState before = StateOf(h);
    h.dialogs.fileNames.push_back(path);
    h.Click("btn_loadsettings");
    QCOMPARE(QString::fromStdString(h.dialogs.LastText()), message);
    QCOMPARE(h.dialogs.LastFlags(), flags);
    // Just the InterChar is compared, because loading can pad the two text lines and the full
    // state would then differ for a harmless reason.
    QCOMPARE(StateOf(h).interChar, before.interChar);
  }

  void wrongMemberTypeIsReportedNotApplied() {
    QTemporaryDir dir;
    const QString path = dir.filePath("s.ini");
    // Valid JSON but not an object, so it gets past the parser and fails when the settings are
    // read from it.
    QVERIFY(WriteFile(path, "[1, 2]"));
    WindowHarness h;
    // Padding the lines beforehand makes the full comparison possible: the second load has nothing
    // left to pad, so a difference would come from the file.
    h.Click("btn_loadsettings");  // cancelled: only pads the lines in the window
    const BasicState before = StateOf(h);
    h.dialogs.fileNames.push_back(path);
    h.Click("btn_loadsettings");
    // rfind from position 0 is a test for the beginning of the text; what follows the colon is
    // left open.
    QVERIFY(h.dialogs.LastText().rfind("Get Settings Failed:", 0) == 0);
    QCOMPARE(StateOf(h), before);
  }

  void onlyTheMembersOfTheFileChange() {
    QTemporaryDir dir;
    const QString path = dir.filePath("s.ini");
    QVERIFY(WriteFile(path, R"({"Comm_No": 7, "back_light": 9})"));
    WindowHarness h;
    h.Edit("edt_line1")->setText("kept");
    h.dialogs.fileNames.push_back(path);
    h.Click("btn_loadsettings");
    QCOMPARE(h.List("cbb_down_CommandMode")->currentText(), QStringLiteral("CD5220"));
    QCOMPARE(h.Group("rg_brightness")->itemIndex(), 2);  // back_light 9 -> "60%"
    // Compares the beginning, since the load may have added blanks behind the text.
    QVERIFY(h.Edit("edt_line1")->text().startsWith("kept"));
  }

  void cancelledDialogsDoNothing() {
    WindowHarness h;
    h.Click("btn_loadsettings");
    h.Click("btn_savesettings");
    // Both dialogs did open, so the lack of messages comes from cancelling and not from dead
    // buttons.
    QCOMPARE(h.dialogs.fileRequests.size(), size_t(2));
    QVERIFY(h.dialogs.messages.empty());
  }

  // The display must get 1B40, then 1BEF0200 with the date stamp, and the settings block last.
  void downloadSettingSendsTheBlockAfterTheDateCheck() {
    SimWindow s;
    s.h.Click("btn_DownloadSetting");
    QCOMPARE(s.h.dialogs.LastText(), std::string("Done !"));
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONINFORMATION_OK));
    const DateCheck check = MakeDateCheck();
    // Built from the window's own data, so the later comparison shows that the block was sent
    // whole, not that its values are right. The length of 127 and the first seven bytes are
    // checked against fixed values.
    const Bytes block = BuildBasicSettingsBlock(s.h.window->DisplayInfo());
    QCOMPARE(block.size(), size_t(127));
    QCOMPARE(BytesToHex(block.substr(0, 7)), std::string("AA000004000"
                                                         "0FF"));
    std::string got;
    // Neighbouring literals are joined before the plus applies, so the stamp and the block follow
    // one single prefix.
    QVERIFY2(s.WaitReceived("1B40"
                            "1BEF0200" +
                                check.stamp + BytesToHex(block),
                            &got),
             got.c_str());
  }

  // A file's value that no row carries (the list shows no selection) is not
  // sent: the display could not be reached again at an unknown speed.
  void downloadSettingRefusesAValueNoRowCarries_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("speed") << QByteArray(R"({"Baud_Rate": 99})") << "Choose a baud rate first.";
    QTest::newRow("code page") << QByteArray(R"({"Expand_Char_No": 200})")
                               << "Choose a code page first.";
  }
  void downloadSettingRefusesAValueNoRowCarries() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    SimWindow s;
    const QString path = QString::fromStdString(s.sim.TempDir()) + "/s.ini";
    QVERIFY(WriteFile(path, content));
    s.h.dialogs.fileNames.push_back(path);
    s.h.Click("btn_loadsettings");
    s.h.Click("btn_DownloadSetting");
    // Loading can leave a message of its own, so the last text is read after the download click,
    // when it is the refusal.
    QCOMPARE(QString::fromStdString(s.h.dialogs.LastText()), message);
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
    std::string got;
    QVERIFY2(s.NothingReceivedBefore(&got), got.c_str());
  }

  void downloadSettingReportsAFailedDateCheck() {
    SimWindow s({"--wrong-date-check"});
    s.h.Click("btn_DownloadSetting");
    QCOMPARE(s.h.dialogs.LastText(), std::string("Basic Setting Failed, Check Error"));
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
    std::string got;
    // The expected bytes end with the stamp: after a wrong answer to the date check the settings
    // block is not part of what is awaited.
    QVERIFY2(s.WaitReceived("1B40"
                            "1BEF0200" +
                                MakeDateCheck().stamp,
                            &got),
             got.c_str());
  }
};

LUMORA_GUI_TEST(SettingsFilesTest)

}  // namespace lumora

#include "test_settings_files.moc"
