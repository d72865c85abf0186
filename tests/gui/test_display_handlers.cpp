// The Display Testing, CodePage Setting, brightness and restart handlers send
// their exact bytes to a simulated display.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "gui_tests.h"
#include "sim_window.h"

namespace lumora {
namespace {

// Clicks the window's controls as a person would and compares the bytes that reach a simulated
// display with expected hex strings. SimWindow joins a window to a running simulator; tests that
// concern the window alone use WindowHarness. In the table-driven tests a _data method supplies
// rows and the method of the same name runs once per row with a fresh window. Message boxes and
// file dialogs are recorded, not shown, so answers must be queued before the click that asks for
// them.
constexpr const char* kDefaultTextHex =
    "3132333435363738393041424344454647484"
    "94A";

}  // namespace

class DisplayHandlersTest : public QObject {
  Q_OBJECT

 private slots:
  void portOfTheSimulatorIsListed() {
    SimWindow s;
    QVERIFY(s.portListed);
    // The other tests here never choose a port themselves, so they depend on the simulator's port
    // being selected from the start.
    QCOMPARE(s.h.window->Serial().SelectedPort, s.sim.PortPath());
  }

  // Each row: what the person does, then the bytes the display must receive.
  void sendsItsBytes_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("hex");
    QTest::newRow("text at the cursor") << "text" << kDefaultTextHex;
    // The frame is 1F 24, column, row: row 2 column 1 gives 01 02. The next row, with row 1 column
    // 20, gives 14 01, which would expose swapped bytes.
    QTest::newRow("text at row 2 column 1")
        << "text row 2 col 1" << QStringLiteral("1F240102") + kDefaultTextHex;
    QTest::newRow("text at row 1 column 20, column byte first")
        << "text row 1 col 20" << QStringLiteral("1F241401") + kDefaultTextHex;
    QTest::newRow("empty text is the single byte 00") << "empty text"
                                                      << "00";
    // Six letters must arrive as six bytes, one per letter in CP866. UTF-8 would have taken
    // twelve.
    QTest::newRow("text in CP866 after choosing Russia") << "russian text"
                                                         << "8F E0 A8 A2 A5 E2";
    QTest::newRow("clear") << "btn_ClearDisplay"
                           << "0C";
    QTest::newRow("restart") << "btn_RestartDisplay"
                             << "021DAA55";
    // After the leading 0B, 16 codes are followed by four 20 bytes, twice over: 1 + 20 + 20 = 41
    // bytes.
    QTest::newRow("pattern 0x20~0x3F")
        << "btn_203F"
        << "0B202122232425262728292A2B2C2D2E2F20202020303132333435363738393A3B3C3D3E3F20202020";
    QTest::newRow("pattern 0xA0~0xBF, 41 bytes")
        << "btn_A0BF"
        << "0BA0A1A2A3A4A5A6A7A8A9AAABACADAEAF20202020B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF20202020";
    QTest::newRow("pattern 0xE0~0xFF")
        << "btn_E0FF"
        << "0BE0E1E2E3E4E5E6E7E8E9EAEBECEDEEEF20202020F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF20202020";
    // The byte after 1F 58 is the item index plus one: index 0 sends 01 and index 3 sends 04.
    QTest::newRow("brightness 20%") << "brightness 0"
                                    << "1F5801";
    QTest::newRow("brightness 100%") << "brightness 3"
                                     << "1F5804";
  }
  void sendsItsBytes() {
    QFETCH(QString, action);
    QFETCH(QString, hex);
    SimWindow s;
    WindowHarness& h = s.h;
    // Splitting "text row 2 col 1" at blanks leaves the row in parts[2] and the column in
    // parts[4], so the wording of these actions must keep its five words.
    if (action.startsWith("text row")) {
      const QStringList parts = action.split(' ');
      h.Get<QCheckBox>("chk_PositionAt")->setChecked(true);
      h.Get<QSpinBox>("ud_Row")->setValue(parts[2].toInt());
      h.Get<QSpinBox>("ud_Column")->setValue(parts[4].toInt());
      h.Click("btn_TextSend");
    } else if (action == "text") {
      h.Click("btn_TextSend");
    } else if (action == "empty text") {
      h.Edit("edt_Text")->clear();
      h.Click("btn_TextSend");
    } else if (action == "russian text") {
      // Item 12 is Russia, which also switches the code page for test text to CP866. That has to
      // happen before the send, when the text is turned into bytes.
      h.ClickItem("rg_Down_InterChar", 12);
      h.Edit("edt_Text")->setText(QStringLiteral("Привет"));
      h.Click("btn_TextSend");
    } else if (action.startsWith("brightness")) {
      h.ClickItem("rg_brightness", action.split(' ')[1].toInt());
      h.Click("btn_brightness_set");
    } else {
      // The temporary from toLatin1 lives until the end of this statement, so the pointer is valid
      // for the whole call to Click.
      h.Click(action.toLatin1().constData());
    }
    std::string got;
    const std::string expected = hex.remove(' ').toStdString();
    QVERIFY2(s.WaitReceived(expected, &got), ("received " + got).c_str());
    // Sending must also be quiet: a box of any kind, even one reporting success, fails the row.
    QVERIFY2(h.dialogs.messages.empty(), h.dialogs.LastText().c_str());
  }

  // The display's firmware version decides the numbering of the character
  // set and code page frames; a display that does not answer gets the
  // numbering chosen in cbb_ver.
  void characterSetNumbering_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("interChar");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("firmwareChoice");
    QTest::addColumn<QString>("hex");
    QTest::newRow("version 30: new numbering, Russia/CP866")
        << QStringList{"--firmware-version", "30"} << 12 << -1 << 1 << "020E 02050C 020611";
    QTest::newRow("version 0: old numbering")
        << QStringList{"--firmware-version", "0"} << 12 << -1 << 1 << "020E 1B520C 1B740F";
    QTest::newRow("version 18: old numbering, CP874 is 00")
        << QStringList{"--firmware-version", "18"} << 0 << 14 << 1 << "020E 1B5200 1B7400";
  }
  void characterSetNumbering() {
    QFETCH(QStringList, simArgs);
    QFETCH(int, interChar);
    QFETCH(int, codePage);
    QFETCH(int, firmwareChoice);
    QFETCH(QString, hex);
    std::vector<std::string> args;
    for (const QString& a : simArgs) args.push_back(a.toStdString());
    SimWindow s(args);
    s.h.ClickItem("rg_Down_InterChar", interChar);
    // This click must follow the InterChar click, which moves the code page group itself and would
    // undo an earlier choice.
    if (codePage >= 0) s.h.ClickItem("rg_Down_CodePage", codePage);
    s.h.List("cbb_ver")->setCurrentIndex(firmwareChoice);
    s.h.Click("btn_DownloadCodePage");
    std::string got;
    QVERIFY2(s.WaitReceived(hex.remove(' ').toStdString(), &got), ("received " + got).c_str());
    QCOMPARE(s.h.dialogs.LastText(), std::string("Setting Success!"));
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONINFORMATION_OK));
  }

  // With the same Russia selection, index 0 must give the frames that version 0 gives above, and
  // index 1 those of version 30. No success message is checked here, just the bytes.
  void silentDisplayTakesTheListsNumbering_data() {
    QTest::addColumn<int>("firmwareChoice");
    QTest::addColumn<QString>("hex");
    QTest::newRow("< 30") << 0 << "020E 1B520C 1B740F";
    QTest::newRow(">=30") << 1 << "020E 02050C 020611";
  }
  void silentDisplayTakesTheListsNumbering() {
    QFETCH(int, firmwareChoice);
    QFETCH(QString, hex);
    SimWindow s({"--silent"});
    s.h.ClickItem("rg_Down_InterChar", 12);
    s.h.List("cbb_ver")->setCurrentIndex(firmwareChoice);
    s.h.Click("btn_DownloadCodePage");
    std::string got;
    QVERIFY2(s.WaitReceived(hex.remove(' ').toStdString(), &got), ("received " + got).c_str());
  }

  void russiaSelectsCp866Everywhere() {
    WindowHarness h;
    h.ClickItem("rg_Down_InterChar", 12);
    QCOMPARE(h.Group("rg_Down_CodePage")->itemIndex(), 12);
    QCOMPARE(h.List("cbb_CodePage")->currentText(), QStringLiteral("CP866"));
    QCOMPARE(h.List("cbb_codepage_test")->currentText(), QStringLiteral("CP866"));
    // The lists can then be changed alone without moving the group.
    h.List("cbb_codepage_test")->setCurrentIndex(0);
    QCOMPARE(h.Group("rg_Down_CodePage")->itemIndex(), 12);
    h.ClickItem("rg_Down_CodePage", 4);
    QCOMPARE(h.List("cbb_CodePage")->currentText(), QStringLiteral("CP850"));
    QCOMPARE(h.List("cbb_codepage_test")->currentText(), QStringLiteral("CP850"));
  }

  void centring_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("centred");
    QTest::newRow("test text of three") << "edt_Text"
                                        << "abc" << QString(8, ' ') + "abc" + QString(9, ' ');
    QTest::newRow("test text already 20 wide") << "edt_Text"
                                               << "   abc              "
                                               << "   abc              ";
    QTest::newRow("welcome line 1 of five")
        << "edt_line1"
        << "Hello" << QString(7, ' ') + "Hello" + QString(8, ' ');
    QTest::newRow("welcome line 2 of 25: nothing in front, 60 wide")
        << "edt_line2" << QString(25, 'x') << QString(25, 'x') + QString(35, ' ');
    QTest::newRow("welcome line 2 of three, centred on 20")
        << "edt_line2"
        << "abc" << QString(8, ' ') + "abc" + QString(49, ' ');
  }
  void centring() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, centred);
    WindowHarness h;
    QLineEdit* e = h.Edit(edit.toLatin1().constData());
    e->setText(text);
    const char* button = edit == "edt_Text" ? "btn_textText_center" : "btn_welText_center";
    h.Click(button);
    QCOMPARE(e->text(), centred);
    // A second click must change nothing. The text is at full width by now, so its padding has to
    // count as part of it and not be centred again.
    h.Click(button);
    QCOMPARE(e->text(), centred);
  }

  void lineCountersShowCharactersTyped() {
    WindowHarness h;
    h.Edit("edt_line1")->clear();
    // Key events go through the line edit as typing does and emit textEdited, which setText would
    // not.
    QTest::keyClicks(h.Edit("edt_line1"), "abc");
    QCOMPARE(h.Get<QLabel>("lbl_mess1_count")->text(), QStringLiteral("3"));
    QCOMPARE(h.Get<QLabel>("lbl_mess1_count")->palette().color(QPalette::WindowText),
             QColor(0xFF, 0, 0));
  }

  // The page appears when the whole text equals the configured code: a part of it or a leading
  // blank is not enough. The last row shows that a configured code replaces the default one and
  // does not add to it.
  void serviceCodeRevealsTheDownloadPage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("default code") << "2950375"
                                  << "2950375" << true;
    QTest::newRow("part of it") << "2950375"
                                << "295037" << false;
    QTest::newRow("behind a blank") << "2950375"
                                    << " 2950375" << false;
    QTest::newRow("code from the tool settings") << "1234567"
                                                 << "1234567" << true;
    QTest::newRow("default code when another is set") << "1234567"
                                                      << "2950375" << false;
  }
  void serviceCodeRevealsTheDownloadPage() {
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(bool, shown);
    // The code goes into the settings before the window is built from them.
    ToolSettings tool = DefaultToolSettings();
    tool.service_code = code.toStdString();
    WindowHarness h(kLanguageEnglishUs, tool);
    auto* pages = h.Get<QTabWidget>("PageControl1");
    const int page = pages->indexOf(h.Get("tsDownloadFile"));
    // Emptied first, so that the typed characters are the entire text and not an addition to what
    // the field held.
    h.Edit("edt_Text")->clear();
    QTest::keyClicks(h.Edit("edt_Text"), typed);
    QCOMPARE(pages->isTabVisible(page), shown);
    // Once shown it stays.
    h.Edit("edt_Text")->setText("other");
    QCOMPARE(pages->isTabVisible(page), shown);
  }

  // A display command on a port that has gone shows the open error, in the
  // window's language.
  void failureShowsTheOpenErrorInTheLanguage_data() {
    QTest::addColumn<uint>("languageId");
    QTest::addColumn<QString>("text");
    // The u suffix matters: QTest stops with an assertion when a value's type differs from the
    // column's, which is uint here.
    QTest::newRow("English") << 1033u << "Error opening serial port";
    QTest::newRow("Chinese") << 2052u << "打开串口出错，此串口不存在或被占用";
  }
  void failureShowsTheOpenErrorInTheLanguage() {
    QFETCH(uint, languageId);
    QFETCH(QString, text);
    SimWindow s({}, languageId);
    // Killed after the window has selected the port, so the choice stands while the device behind
    // it is gone.
    s.sim.Kill();
    s.h.Click("btn_ClearDisplay");
    QCOMPARE(s.h.dialogs.messages.size(), size_t(1));
    QCOMPARE(s.h.dialogs.LastFlags(), int(MB_ICONERROR_OK));
    QVERIFY2(QString::fromStdString(s.h.dialogs.LastText()).contains(text),
             s.h.dialogs.LastText().c_str());
  }

  // Settings whose numbers no catalogue row carries leave the groups without
  // a selection; the handlers then ask for one instead of sending anything.
  void noSelectionSendsNothing() {
    SimWindow s;
    const QString path = QString::fromStdString(s.sim.TempDir()) + "/odd.ini";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"Char_No": 99, "Expand_Char_No": 99})");
    file.close();
    // Queued before the click, since the recorded dialog hands out its answer the moment it is
    // asked.
    s.h.dialogs.fileNames.push_back(path);
    s.h.Click("btn_loadsettings");
    QCOMPARE(s.h.Group("rg_Down_InterChar")->itemIndex(), -1);
    QCOMPARE(s.h.Group("rg_Down_CodePage")->itemIndex(), -1);
    s.h.Click("btn_DownloadCodePage");
    QCOMPARE(s.h.dialogs.LastText(), std::string("Choose an InterChar and a CodePage first."));
    // Sending text depends on this list and not on the groups, so it is cleared separately to
    // reach the second refusal.
    s.h.List("cbb_codepage_test")->setCurrentIndex(-1);
    s.h.Click("btn_TextSend");
    QCOMPARE(s.h.dialogs.LastText(), std::string("Choose a code page first."));
    // Checked after both refused clicks, so one look covers them together.
    std::string got;
    QVERIFY2(s.NothingReceivedBefore(&got), got.c_str());
  }

  void exitClosesTheWindowAlsoWhenBusy() {
    WindowHarness h;
    // Needed for the last check to mean something: a window never shown would count as not visible
    // without any click.
    h.window->show();
    h.window->actBtnDisableExecute();
    h.Click("btn_Exit");
    QVERIFY(!h.window->isVisible());
  }
};

LUMORA_GUI_TEST(DisplayHandlersTest)

}  // namespace lumora

#include "test_display_handlers.moc"
