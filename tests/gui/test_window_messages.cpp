// The window's questions and failure reports: replacing a settings file under
// the name that is written, a click on the character set already chosen, and
// the message boxes of failed device checks, model queries, basic settings,
// saves, loads and downloads, against lumora-sim where a display is needed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "gui_tests.h"
#include "sim_window.h"

namespace lumora {
namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Chooses catalogue row (1-based) on the Download File page and a file of
// size bytes for it.
void ChooseDownload(WindowHarness& h, const QString& folder, int row, int size) {
  const QString path = folder + "/item.bin";
  QVERIFY(WriteFile(path, QByteArray(size, '\x5A')));
  h.List("cbbCharset")->setCurrentIndex(row - 1);
  h.dialogs.fileNames.push_back(path);
  h.Click("btn_CharacterSetSelectFile");
  QVERIFY(h.Get("btn_CharacterSetDownSingle")->isEnabled());
}

// The questions among the messages.
std::vector<ShownMessage> Questions(const WindowHarness& h) {
  std::vector<ShownMessage> questions;
  for (const ShownMessage& m : h.dialogs.messages) {
    if (m.flags == MB_ICONQUESTION_YESNO) questions.push_back(m);
  }
  return questions;
}

bool Idle(const WindowHarness& h) {
  return !h.window->Engine().RunActive() && h.Get("PageControl1")->isEnabled() &&
         h.Get("btn_savesettings")->isEnabled();
}

}  // namespace

class WindowMessagesTest : public QObject {
  Q_OBJECT

 private slots:
  // The picked name and the written one differ when the extension is not
  // ".ini": the question is about the file that would be replaced.
  void saveAsksAboutTheWrittenName_data() {
    QTest::addColumn<QString>("existing");  // file present before the save
    QTest::addColumn<QString>("picked");
    QTest::addColumn<int>("answer");  // 0: no question expected
    QTest::addColumn<bool>("written");
    QTest::newRow("picked basic.txt, only basic.txt exists: no question")
        << "basic.txt"
        << "basic.txt" << 0 << true;
    QTest::newRow("typed basic, basic.ini exists, No keeps it") << "basic.ini"
                                                                << "basic" << int(ID_NO) << false;
    QTest::newRow("typed basic, basic.ini exists, Yes replaces it")
        << "basic.ini"
        << "basic" << int(ID_YES) << true;
    QTest::newRow("picked basic.json, basic.ini exists: asked")
        << "basic.ini"
        << "basic.json" << int(ID_YES) << true;
  }
  void saveAsksAboutTheWrittenName() {
    QFETCH(QString, existing);
    QFETCH(QString, picked);
    QFETCH(int, answer);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(existing), "old"));
    const QString target = dir.filePath("basic.ini");
    WindowHarness h;
    if (answer != 0) h.dialogs.answers.push_back(answer);
    h.dialogs.fileNames.push_back(dir.filePath(picked));
    h.Click("btn_savesettings");

    QVERIFY(!h.dialogs.fileRequests.back().confirmOverwrite);
    const std::vector<ShownMessage> questions = Questions(h);
    if (answer == 0) {
      QVERIFY(questions.empty());
    } else {
      QCOMPARE(questions.size(), size_t(1));
      QCOMPARE(questions[0].text,
               std::string("basic.ini already exists.\nDo you want to replace it?"));
    }
    QCOMPARE(ReadFile(dir.filePath(existing)) == "old", existing != "basic.ini" || !written);
    QCOMPARE(ReadFile(target).startsWith("{"), written);
    QCOMPARE(h.dialogs.LastText(), written ? "Save Settings File Success:" +
                                                 QFileInfo(target).absoluteFilePath().toStdString()
                                           : questions.back().text);
  }

  void failedSaveShowsTheReasonAndNoSuccess() {
    QTemporaryDir dir;
    WindowHarness h;
    const QString path = dir.filePath("no-such-folder/basic.ini");
    h.dialogs.fileNames.push_back(path);
    h.Click("btn_savesettings");
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
    QCOMPARE(h.dialogs.LastText(),
             "cannot write file " + path.toStdString() + ": No such file or directory");
  }

  // The fixed text stays as it is; the reason goes into the box's detail.
  void loadFailureNamesTheReasonInTheDetail_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "none.ini"
                             << "no such file";
    QTest::newRow("folder") << "folder.ini"
                            << "is a folder";
    QTest::newRow("empty") << "empty.ini"
                           << "the file is empty";
  }
  void loadFailureNamesTheReasonInTheDetail() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
    QVERIFY(WriteFile(dir.filePath("empty.ini"), ""));
    WindowHarness h;
    h.dialogs.fileNames.push_back(dir.filePath(name));
    h.Click("btn_loadsettings");
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(h.dialogs.LastText(), std::string("Load Settings Error!"));
    QCOMPARE(h.dialogs.LastFlags(), int(MB_ICONWARNING_OK));
    QCOMPARE(h.dialogs.messages.back().detail,
             ("cannot read " + dir.filePath(name) + ": " + reason).toStdString());
  }

  // Clicking the chosen character set again changes nothing; another one runs
  // the chain to the code-page group and both lists.
  void clickOnTheChosenCharacterSetKeepsTheCodePageLists() {
    WindowHarness h;
    const int russia = h.Group("rg_Down_InterChar")->items().indexOf("Russia");
    QVERIFY(russia >= 0);
    h.ClickItem("rg_Down_InterChar", russia);
    const int cp866 = h.List("cbb_CodePage")->findText("CP866");
    QCOMPARE(h.List("cbb_CodePage")->currentIndex(), cp866);
    QCOMPARE(h.List("cbb_codepage_test")->currentIndex(), cp866);

    h.List("cbb_CodePage")->setCurrentIndex(0);
    h.List("cbb_codepage_test")->setCurrentIndex(1);
    h.ClickItem("rg_Down_InterChar", russia);
    QCOMPARE(h.Group("rg_Down_InterChar")->itemIndex(), russia);
    QCOMPARE(h.List("cbb_CodePage")->currentIndex(), 0);
    QCOMPARE(h.List("cbb_codepage_test")->currentIndex(), 1);
    // The code-page group alike.
    h.ClickItem("rg_Down_CodePage", cp866);
    QCOMPARE(h.List("cbb_CodePage")->currentIndex(), 0);

    const int other = russia == 0 ? 1 : 0;
    h.ClickItem("rg_Down_InterChar", other);
    h.ClickItem("rg_Down_InterChar", russia);
    QCOMPARE(h.Group("rg_Down_CodePage")->itemIndex(), cp866);
    QCOMPARE(h.List("cbb_CodePage")->currentIndex(), cp866);
    QCOMPARE(h.List("cbb_codepage_test")->currentIndex(), cp866);
    QVERIFY(h.dialogs.messages.empty());
  }

  void silentDisplayFailsTheBasicSettings() {
    SimWindow s({"--silent"});
    QVERIFY(s.portListed);
    s.h.Click("btn_DownloadSetting");
    QCOMPARE(s.h.dialogs.LastText(), std::string("Basic Setting Failed, Failed to read data"));
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
  }

  // The transfer preparation's failures: a box, no run, the window idle.
  void downloadPreparationFailures_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("message");
    QTest::newRow("device check fails") << QStringList{"--wrong-auth"} << "Check failed !";
    QTest::newRow("unknown model")
        << QStringList{"--model", "HV999-XX"} << "Not found the devies!Unknown model !";
  }
  void downloadPreparationFailures() {
    QFETCH(QStringList, simArgs);
    QFETCH(QString, message);
    std::vector<std::string> args;
    for (const QString& a : simArgs) args.push_back(a.toStdString());
    SimWindow s(args);
    QVERIFY(s.portListed);
    ChooseDownload(s.h, QString::fromStdString(s.sim.TempDir()), 64, 1728);  // mini_USA
    s.h.Click("btn_CharacterSetDownSingle");
    QCOMPARE(s.h.dialogs.messages.size(), size_t(1));
    QCOMPARE(s.h.dialogs.LastText(), message.toStdString());
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
    QVERIFY(Idle(s.h));
    QVERIFY(!s.h.window->Serial().TransferPort);
    QVERIFY(s.sim.WaitForState([](const nlohmann::json& st) {
      for (const auto& f : st["frames"]) {
        if (f.value("kind", "") == "service_setup") return false;
      }
      return true;
    }));
  }

  void fontDownloadThatStallsReportsTimeOut() {
    ToolSettings tool = DefaultToolSettings();
    tool.reply_timeout_ms = 300;
    SimWindow s({"--stall-after-blocks", "3"}, kLanguageEnglishUs, tool);
    QVERIFY(s.portListed);
    s.h.window->show();
    s.h.Click("btn_CharacterSetDownAll");
    QTRY_VERIFY_WITH_TIMEOUT(Idle(s.h), 20000);
    QCOMPARE(s.h.dialogs.LastText(), std::string("Download: \r\n\r\nTime Out!"));
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
  }

  // A font file of another size than its set's is written only on "Yes".
  void fontFileOfTheWrongSizeAsksFirst() {
    SimWindow s;
    QVERIFY(s.portListed);
    ChooseDownload(s.h, QString::fromStdString(s.sim.TempDir()), 6, 36864);  // a mini set
    s.h.Click("btn_CharacterSetDownSingle");
    QCOMPARE(s.h.dialogs.messages.size(), size_t(1));
    QCOMPARE(Questions(s.h).size(), size_t(1));
    QCOMPARE(s.h.dialogs.LastText(),
             std::string("CP850 is a font set of 102400 bytes; the file holds 36864 bytes.\n"
                         "Write it anyway?"));
    QVERIFY(Idle(s.h));
    std::string got;
    QVERIFY2(s.WaitReceived("", &got), got.c_str());
  }

  // A file longer than its item's room is refused before the display is
  // touched: the neighbouring item in the flash stays whole.
  void tooLongFileIsRefusedBeforeAnythingIsSent() {
    SimWindow s;
    QVERIFY(s.portListed);
    const QString folder = QString::fromStdString(s.sim.TempDir());
    ChooseDownload(s.h, folder, 51, 8193);  // USA: 8192 bytes of room
    s.h.Click("btn_CharacterSetDownSingle");
    QCOMPARE(s.h.dialogs.messages.size(), size_t(1));
    QCOMPARE(s.h.dialogs.LastText(),
             "Cannot write USA from " + folder.toStdString() +
                 "/item.bin: 8193 bytes, more than the 8192 bytes of room at 0x004C9000 before "
                 "the next item");
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
    QVERIFY(Idle(s.h));
    std::string got;
    QVERIFY2(s.WaitReceived("", &got), got.c_str());
  }
};

LUMORA_GUI_TEST(WindowMessagesTest)

}  // namespace lumora

#include "test_window_messages.moc"
