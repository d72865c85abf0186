// Start-up state of the window and its texts in both languages.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "gui_tests.h"
#include "lumora_version.h"
#include "shell/window_texts.h"
#include "window_harness.h"

namespace lumora {
namespace {

// Pairs a control's object name with its caption in Chinese and English. The captions are decoded
// as UTF-8, the object name as Latin-1.
struct ExpectedCaption {
  const char* control;
  const char* zh;
  const char* en;
};

// Written out on its own (not read from the window's table), so a wrong
// character in the window's table is caught.
constexpr ExpectedCaption kExpected[] = {
    {"grp_Settings", "串口设置", "COM Settings"},
    {"lab_SerialPort", "端口号：", "Serial Port:"},
    {"lab_BaudRate", "波特率：", "Baud Rate:"},
    {"tsBasicSet", " 基本设置 ", " Basic Setting"},
    {"tsDisplayTest", " 客显测试 ", "Display Testing"},
    {"tsCodepageSet", " 代码页设置 ", "CodePage Setting"},
    {"tsDownloadFile", "  文件下载 ", "Download File"},
    {"lab_Set_BaudRate", "波特率：", "Baud Rate:"},
    {"lab_commandmode", "指令集：", "Command Mode:"},
    {"grp_WelcomeMessage", "欢迎语设置", "Welcome Message Set"},
    {"lab_Line1", "第一行：", "Line 1:"},
    {"lab_Line2", "第二行：", "Line 2:"},
    {"chk_Scroll1", "滚动", "Scroll"},
    {"chk_Scroll2", "滚动", "Scroll"},
    {"btn_Default", "默认设置", "Default Setting"},
    {"btn_RestartDisplay", "重启客显", "Restart Display"},
    {"btn_loadsettings", "载入设置", "Load Setting"},
    {"btn_savesettings", "保存设置", "Save Setting"},
    {"btn_DownloadSetting", "下载设置", "Download Setting"},
    {"grp_TestText", "显示测试", "Display Test"},
    {"lab_TestContent", "文本：", "Text:"},
    {"chk_PositionAt", "指定位置显示", "Position at"},
    {"lab_Row", "行：", "Row:"},
    {"lab_Column", "列：", "Column:"},
    {"btn_TextSend", "显示文本", "Display Text"},
    {"btn_ClearDisplay", "清屏", "Clear Display"},
    {"rg_Down_InterChar", "国家", "InterChar"},
    {"rg_Down_CodePage", "代码页", "CodePage"},
    {"btn_DownloadCodePage", "设置", "Setting"},
    {"grp_Test_InterChar", "国家", "InterChar"},
    {"grp_Test_CodePage", "代码页", "CodePage"},
    {"btn_Exit", "退出", "Exit"},
    {"btn_welText_center", "居中", "Center"},
    {"btn_textText_center", "居中", "Center"},
    {"rg_brightness", "亮度调节", "Brightness adjustment"},
    {"btn_brightness_set", "设置", "Setting"},
    {"lbl_codepage_welmsg", "代码页：", "Code Page:"},
    {"lbl_codeage_test", "代码页：", "Code Page:"},
    {"lbl_codepage_hint_welmsg", "（仅为文本做编码转换）", "(For text encoding conversion only)"},
    {"lbl_codepage_hint_test", "（仅为文本做编码转换）", "(For text encoding conversion only)"},
    {"lbl_ver", "固件版本：", "Firmware version:"},
};

// Controls the caption table leaves alone keep their English form captions.
constexpr std::pair<const char*, const char*> kFormCaptions[] = {
    {"btn_203F", "InterChar 0x20~0x3F"},
    {"btn_E0FF", "CodePage 0xE0~0xFF"},
    {"lbl_addr", "addr:"},
    {"lbl_filename", "filename:"},
    {"btn_CharacterSetSelectFile", "Select File"},
    {"btn_CharacterSetDownSingle", "Download"},
    {"btn_CharacterSetDownAll", "Font Download"},
    {"btn_Format", "Format"},
};

// The caption the build's version gives: "Lumora v" and major.minor.
QString ExpectedWindowTitle() {
  return QStringLiteral("Lumora v%1.%2").arg(LUMORA_VERSION_MAJOR).arg(LUMORA_VERSION_MINOR);
}

}  // namespace

// Qt Test runs captions() once for each row that captions_data() adds, and the other _data pair
// works the same way. Each test builds its own WindowHarness, so a selection or language set in
// one cannot leak into the next.
class WindowTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Crosses the 41 controls of kExpected with three languages, which makes 123 rows. A row is
  // named after both, as in "zh-TW 1028 lab_Row", so a failure names the language and the control.
  void captions_data() {
    QTest::addColumn<uint>("languageId");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    const std::pair<const char*, uint> languages[] = {
        {"zh-CN 2052", 2052}, {"zh-TW 1028", 1028}, {"en-US 1033", 1033}};
    for (const auto& [tag, id] : languages) {
      for (const ExpectedCaption& row : kExpected) {
        // Only 2052 takes the Chinese column. 1028 expects the English text just as 1033 does, so
        // for lab_Row it expects "Row:" and not "行：".
        QTest::addRow("%s %s", tag, row.control) << id << QString::fromLatin1(row.control)
                                                 << QString::fromUtf8(id == 2052 ? row.zh : row.en);
      }
    }
  }
  void captions() {
    QFETCH(uint, languageId);
    QFETCH(QString, control);
    QFETCH(QString, expected);
    // The language is a constructor argument, so a row needs a window of its own.
    WindowHarness h(languageId);
    // The temporary byte array lives until the comparison ends, which keeps the pointer from
    // constData() valid during the call. Storing that pointer in a variable first would leave it
    // dangling.
    QCOMPARE(ControlCaption(h.window.get(), control.toLatin1().constData()), expected);
  }

  // Uses the Chinese window because an English one could not reveal a caption that had been
  // translated by mistake.
  void formCaptionsStayEnglishInChinese() {
    WindowHarness h(kLanguageChinesePrc);
    for (const auto& [control, caption] : kFormCaptions) {
      QCOMPARE(ControlCaption(h.window.get(), control), QString::fromLatin1(caption));
    }
    // The group's own caption is translated, as kExpected shows, but its four items are not.
    QCOMPARE(h.Group("rg_brightness")->items(), QStringList({"20%", "40%", "60%", "100%"}));
    QCOMPARE(h.window->windowTitle(), ExpectedWindowTitle());
  }

  void characterSetNamesFollowTheLanguage_data() {
    QTest::addColumn<uint>("languageId");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // The u suffix matters: the value's type must match the uint column, and a plain 2052 would be
    // an int. The second value is the button's index counted from 0.
    QTest::newRow("Chinese Russia") << 2052u << 12 << QStringLiteral("俄罗斯");
    QTest::newRow("Chinese Spain") << 2052u << 7 << QStringLiteral("西班牙语系");
    QTest::newRow("Chinese Denmark II") << 2052u << 10 << QStringLiteral("丹麦II");
    QTest::newRow("English Russia") << 1033u << 12 << QStringLiteral("Russia");
    QTest::newRow("English Baltic") << 1033u << 18 << QStringLiteral("Baltic States");
    QTest::newRow("Taiwan gets English") << 1028u << 19 << QStringLiteral("Other");
  }
  void characterSetNamesFollowTheLanguage() {
    QFETCH(uint, languageId);
    QFETCH(int, row);
    QFETCH(QString, name);
    WindowHarness h(languageId);
    // Comes before button(row) is dereferenced: a failed QCOMPARE leaves the function, so a short
    // list is reported instead of crashing. With 20 buttons the highest index is 19, the one the
    // Taiwan row uses.
    QCOMPARE(h.Group("rg_Down_InterChar")->count(), 20);
    QCOMPARE(h.Group("rg_Down_InterChar")->button(row)->text(), name);
  }

  void refillKeepsTheSelectedCharacterSet() {
    WindowHarness h;
    h.ClickItem("rg_Down_InterChar", 5);
    // Runs the language action on a window that already has a choice. Index and text are both
    // checked afterwards, so losing the selection fails, and so does losing the name. "Sweden" is
    // expected because the harness defaults to US English.
    h.window->actSelectLanguageExecute();
    QCOMPARE(h.Group("rg_Down_InterChar")->itemIndex(), 5);
    QCOMPARE(h.Group("rg_Down_InterChar")->button(5)->text(), QStringLiteral("Sweden"));
  }

  // Looks at one untouched window. The first failed check ends the test, so a single failure says
  // nothing about the checks after it.
  void startUpState() {
    WindowHarness h;
    TfrmLumoraMain& w = *h.window;
    QCOMPARE(w.windowTitle(), ExpectedWindowTitle());
    QCOMPARE(w.size(), QSize(856, 671));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    auto* pages = h.Get<QTabWidget>("PageControl1");
    QCOMPARE(pages->currentIndex(), 0);
    // The count includes the Download File tab, which is hidden but still has an index.
    QCOMPARE(pages->count(), 4);
    QVERIFY(!pages->isTabVisible(pages->indexOf(h.Get("tsDownloadFile"))));
    // Speeds: both lists carry the five names; the PC's side starts at 9600.
    QCOMPARE(h.List("cbb_BaudRate")->count(), 5);
    QCOMPARE(h.List("cbb_BaudRate")->currentText(), QStringLiteral("9600"));
    QCOMPARE(w.Serial().SelectedBaud, 9600);
    QCOMPARE(h.List("cbb_down_CommandMode")->count(), 15);
    QCOMPARE(h.Group("rg_Down_CodePage")->count(), 25);
    QCOMPARE(h.List("cbb_codepage_test")->count(), 25);
    // The default settings.
    QCOMPARE(h.List("cbb_down_BaudRate")->currentText(), QStringLiteral("9600"));
    QCOMPARE(h.List("cbb_down_CommandMode")->currentText(), QStringLiteral("AUTO"));
    QCOMPARE(h.Group("rg_Down_InterChar")->itemIndex(), 0);
    QCOMPARE(h.Group("rg_Down_CodePage")->itemIndex(), 0);
    QCOMPARE(h.List("cbb_CodePage")->currentText(), QStringLiteral("CP437"));
    QCOMPARE(h.List("cbb_codepage_test")->currentText(), QStringLiteral("CP437"));
    // Index 1 is "40%", the second of the four items.
    QCOMPARE(h.Group("rg_brightness")->itemIndex(), 1);
    QCOMPARE(h.Edit("edt_line1")->text(), QStringLiteral("*** VFD DISPLAY *** "));
    QCOMPARE(h.Edit("edt_line2")->text(), QStringLiteral("**HAVE A NICE DAY AND THANK YOU**"));
    // The default text has 33 characters, well within this limit.
    QCOMPARE(h.Edit("edt_line2")->maxLength(), 60);
    // Agrees with the length of the first line's default text, whose trailing space counts: 4 + 4
    // + 8 + 4 = 20.
    QCOMPARE(h.Get<QLabel>("lbl_mess1_count")->text(), QStringLiteral("20"));
    // The test never shows the window, so isVisible() would be false for any control. isHidden()
    // is true only for one that was hidden itself.
    QVERIFY(h.Get<QCheckBox>("chk_Scroll1")->isHidden());
    QVERIFY(h.Get<QCheckBox>("chk_Scroll1")->isChecked());
    QVERIFY(h.Get<QCheckBox>("chk_Scroll2")->isChecked());
    // Display test page.
    QCOMPARE(h.Edit("edt_Text")->text(), QStringLiteral("1234567890ABCDEFGHIJ"));
    // The default text above is exactly 20 characters long and fills the field.
    QCOMPARE(h.Edit("edt_Text")->maxLength(), 20);
    QVERIFY(!h.Get<QCheckBox>("chk_PositionAt")->isChecked());
    QCOMPARE(h.Get<QSpinBox>("ud_Row")->minimum(), 1);
    QCOMPARE(h.Get<QSpinBox>("ud_Row")->maximum(), 2);
    QCOMPARE(h.Get<QSpinBox>("ud_Column")->maximum(), 20);
    QVERIFY(h.Edit("edt_Row") && h.Edit("edt_Column"));
    QCOMPARE(h.List("cbb_ver")->currentText(), QStringLiteral(">=30"));
    const std::pair<const char*, int> tags[] = {
        {"btn_203F", 101}, {"btn_405F", 102}, {"btn_607F", 103}, {"btn_809F", 201},
        {"btn_A0BF", 202}, {"btn_C0DF", 203}, {"btn_E0FF", 204}};
    // A missing property converts to 0, which matches none of the tags, so a button that lost its
    // tag fails here too.
    for (const auto& [button, tag] : tags) QCOMPARE(h.Get(button)->property("tag").toInt(), tag);
    // Download page.
    QCOMPARE(h.List("cbbCharset")->count(), 93);
    // With -1 no row is chosen, and both file buttons must be disabled in that state.
    QCOMPARE(h.List("cbbCharset")->currentIndex(), -1);
    QVERIFY(!h.Get("btn_CharacterSetSelectFile")->isEnabled());
    QVERIFY(!h.Get("btn_CharacterSetDownSingle")->isEnabled());
    // Idle: no progress, empty panels, both timers off.
    QVERIFY(h.Get<QProgressBar>("cxProgressBar1")->isHidden());
    // Starts at 1: the text of panel 0 is not checked here.
    for (int panel = 1; panel < 4; ++panel) QVERIFY(w.StatusPanelText(panel).isEmpty());
    QVERIFY(!h.window->findChild<QTimer*>("tmr1")->isActive());
    QVERIFY(!h.window->findChild<QTimer*>("timOut")->isActive());
    QCOMPARE(h.Get("StatusBar1_panel0")->width(), 400);
    QCOMPARE(h.Get("StatusBar1_panel1")->width(), 200);
    QCOMPARE(h.Get("StatusBar1_panel2")->width(), 100);
    QCOMPARE(h.Get("StatusBar1_panel3")->width(), 50);
    // The dialogs exist before the window is built, so this covers boxes raised during
    // construction as well.
    QVERIFY(h.dialogs.messages.empty());
  }

  void portChoice() {
    WindowHarness h;
    QComboBox* ports = h.List("cbb_SerialPort");
    // The result depends on the machine: with serial ports the first in the list must be selected,
    // without any the selected port must be empty.
    QCOMPARE(QString::fromStdString(h.window->Serial().SelectedPort),
             ports->count() > 0 ? ports->itemText(0) : QString());
    // Index 4 is the last of the five speeds. The choice is made in code, without a click, and
    // must still reach Serial().
    h.List("cbb_BaudRate")->setCurrentIndex(4);
    QCOMPARE(h.window->Serial().SelectedBaud, 115200);
  }
};

LUMORA_GUI_TEST(WindowTextsTest)

}  // namespace lumora

#include "test_window_texts.moc"
