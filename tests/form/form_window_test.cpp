// The form without a display: its state at start, its texts in both
// languages, the busy state, the status bar, the log, the timers, and the
// rules a toolkit relies on (README.md of src/form).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "form/window_texts.h"
#include "form_rig.h"
#include "lumora_version.h"

namespace lumora {
namespace {

// Pairs a control with the caption expected in each language. The texts are UTF-8 and are compared
// exactly, so leading and trailing blanks in a tab caption count. An access key mark must not be
// written here, because the test strips it from the control's text before comparing.
struct ExpectedCaption {
  ControlId control;
  const char* zh;
  const char* en;
};

// Written out on its own (not read from the form's table), so a wrong
// character in the table is caught.
constexpr ExpectedCaption kExpected[] = {
    {ControlId::grp_Settings, "串口设置", "COM Settings"},
    {ControlId::lab_SerialPort, "端口号：", "Serial Port:"},
    {ControlId::chk_Preview, "预览", "Preview"},
    {ControlId::lab_BaudRate, "波特率：", "Baud Rate:"},
    {ControlId::tsBasicSet, " 基本设置 ", " Basic Setting"},
    {ControlId::tsDisplayTest, " 客显测试 ", "Display Testing"},
    {ControlId::tsCodepageSet, " 代码页设置 ", "CodePage Setting"},
    {ControlId::tsDownloadFile, "  文件下载 ", "Download File"},
    {ControlId::lab_Set_BaudRate, "波特率：", "Baud Rate:"},
    {ControlId::lab_commandmode, "指令集：", "Command Mode:"},
    {ControlId::grp_WelcomeMessage, "欢迎语设置", "Welcome Message Set"},
    {ControlId::lab_Line1, "第一行：", "Line 1:"},
    {ControlId::lab_Line2, "第二行：", "Line 2:"},
    {ControlId::chk_Scroll1, "滚动", "Scroll"},
    {ControlId::chk_Scroll2, "滚动", "Scroll"},
    {ControlId::btn_Default, "默认设置", "Default Setting"},
    {ControlId::btn_RestartDisplay, "重启客显", "Restart Display"},
    {ControlId::btn_loadsettings, "载入设置", "Load Setting"},
    {ControlId::btn_savesettings, "保存设置", "Save Setting"},
    {ControlId::btn_DownloadSetting, "下载设置", "Download Setting"},
    {ControlId::grp_TestText, "显示测试", "Display Test"},
    {ControlId::lab_TestContent, "文本：", "Text:"},
    {ControlId::chk_PositionAt, "指定位置显示", "Position at"},
    {ControlId::lab_Row, "行：", "Row:"},
    {ControlId::lab_Column, "列：", "Column:"},
    {ControlId::btn_TextSend, "显示文本", "Display Text"},
    {ControlId::btn_ClearDisplay, "清屏", "Clear Display"},
    {ControlId::rg_Down_InterChar, "国家", "InterChar"},
    {ControlId::rg_Down_CodePage, "代码页", "CodePage"},
    {ControlId::btn_DownloadCodePage, "设置", "Setting"},
    {ControlId::grp_Test_InterChar, "国家", "InterChar"},
    {ControlId::grp_Test_CodePage, "代码页", "CodePage"},
    {ControlId::btn_Exit, "退出", "Exit"},
    {ControlId::btn_welText_center, "居中", "Center"},
    {ControlId::btn_textText_center, "居中", "Center"},
    {ControlId::rg_brightness, "亮度调节", "Brightness adjustment"},
    {ControlId::btn_brightness_set, "设置", "Setting"},
    {ControlId::lbl_codepage_welmsg, "代码页：", "Code Page:"},
    {ControlId::lbl_codeage_test, "代码页：", "Code Page:"},
    {ControlId::lbl_codepage_hint_welmsg, "（仅为文本做编码转换）",
     "(For text encoding conversion only)"},
    {ControlId::lbl_codepage_hint_test, "（仅为文本做编码转换）",
     "(For text encoding conversion only)"},
    {ControlId::lbl_ver, "固件版本：", "Firmware version:"},
};

// The six controls the busy state disables.
constexpr ControlId kBusy[] = {ControlId::PageControl1,     ControlId::grp_Settings,
                               ControlId::btn_Default,      ControlId::btn_loadsettings,
                               ControlId::btn_savesettings, ControlId::btn_RestartDisplay};

// Builds the window caption from the version macros, so a new version number needs no edit here.
// Major 1 and minor 2 would give "Lumora v1.2".
std::string ExpectedCaptionOfWindow() {
  return "Lumora v" + std::to_string(LUMORA_VERSION_MAJOR) + "." +
         std::to_string(LUMORA_VERSION_MINOR);
}

// The parameter is the language number handed to the form. The tests expect Chinese for
// kLanguageChinesePrc alone; another number, such as 1028, must fall back to English.
class CaptionsTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CaptionsTest, EveryTranslatedControlShowsItsLanguage) {
  const uint32_t lang = GetParam();
  FormRig f(lang);
  // The words, whatever access key the caption marks.
  const auto words = [&f](ControlId id) { return TextToUtf8(WithoutAccessKey(f[id].text)); };
  // EXPECT rather than ASSERT keeps the loop going after a mismatch, so one run reports each wrong
  // caption together with its control's name.
  for (const ExpectedCaption& row : kExpected) {
    EXPECT_EQ(words(row.control), lang == kLanguageChinesePrc ? row.zh : row.en)
        << ControlRowOf(row.control).name;
  }
  // Controls the table leaves alone keep the form's English captions.
  EXPECT_EQ(words(ControlId::btn_203F), "InterChar 0x20~0x3F");
  EXPECT_EQ(words(ControlId::btn_Format), "Format");
  EXPECT_EQ(words(ControlId::lbl_addr), "addr:");
  // The percentages are expected alike in both languages, while the group's own caption is
  // translated.
  EXPECT_EQ(f[ControlId::rg_brightness].items,
            std::vector<Text>({u"20%", u"40%", u"60%", u"100%"}));
  EXPECT_EQ(TextToUtf8(f.form->State().Caption()), ExpectedCaptionOfWindow());
  // Checks one translated item at a fixed place, which also pins the order of the list: Russia has
  // to stay at index 12.
  EXPECT_EQ(f[ControlId::rg_Down_InterChar].items[12],
            lang == kLanguageChinesePrc ? u"俄罗斯" : u"Russia");
}

// The last argument turns the number into a test name such as language1028. GoogleTest needs these
// names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Languages, CaptionsTest,
                         ::testing::Values(kLanguageChinesePrc, 1028u, kLanguageEnglishUs),
                         [](const auto& info) { return "language" + std::to_string(info.param); });

// The test reads the state and sends no event, so the count of one drawing near the end covers the
// form's start alone. An event added above that check could raise the count.
TEST(FormStartTest, StateAtStart) {
  FormRig f;
  const FormState& s = f.form->State();
  EXPECT_EQ(f[ControlId::PageControl1].itemIndex, 0);
  EXPECT_FALSE(f[ControlId::tsDownloadFile].visible);
  EXPECT_EQ(f[ControlId::cbb_BaudRate].items.size(), 5u);
  EXPECT_EQ(f[ControlId::cbb_BaudRate].itemIndex, 0);
  EXPECT_EQ(f.form->Serial().SelectedBaud, 9600);
  EXPECT_EQ(f[ControlId::cbb_down_CommandMode].items.size(), 15u);
  EXPECT_EQ(f[ControlId::rg_Down_CodePage].items.size(), 25u);
  EXPECT_EQ(f[ControlId::cbb_codepage_test].items.size(), 25u);
  EXPECT_EQ(f[ControlId::cbbCharset].items.size(), 93u);
  // The list is filled, but nothing is chosen in it: -1 stands for no item.
  EXPECT_EQ(f[ControlId::cbbCharset].itemIndex, -1);
  // The default settings.
  EXPECT_EQ(f[ControlId::cbb_down_CommandMode]
                .items[static_cast<size_t>(f[ControlId::cbb_down_CommandMode].itemIndex)],
            u"AUTO");
  EXPECT_EQ(f[ControlId::rg_Down_InterChar].itemIndex, 0);
  EXPECT_EQ(f[ControlId::cbb_CodePage].itemIndex, 0);
  EXPECT_EQ(f[ControlId::rg_brightness].itemIndex, 1);
  // The text has 20 characters: 3 + 1 + 3 + 1 + 7 + 1 + 3 = 19, and the closing blank. The count
  // label must therefore show 19, not the length of the text.
  EXPECT_EQ(f[ControlId::edt_line1].text, u"*** VFD DISPLAY *** ");
  EXPECT_EQ(f.Utf8(ControlId::lbl_mess1_count), "19");  // the blank after it not counted
  EXPECT_EQ(f[ControlId::edt_line2].maxLength, 60);
  // Hidden and yet checked: visibility and the checked value are kept apart, so one cannot be read
  // from the other.
  EXPECT_FALSE(f[ControlId::chk_Scroll1].visible);
  EXPECT_TRUE(f[ControlId::chk_Scroll1].checked);
  // The display test page and the firmware choice.
  EXPECT_EQ(f[ControlId::edt_Text].text, u"1234567890ABCDEFGHIJ");
  // The start text has exactly 20 characters and so fills the box to its limit.
  EXPECT_EQ(f[ControlId::edt_Text].maxLength, 20);
  EXPECT_EQ(f[ControlId::ud_Row].value, 1);
  // The text is looked up through itemIndex, so the check pins which version is chosen and not its
  // place in the list.
  EXPECT_EQ(f[ControlId::cbb_ver].items[static_cast<size_t>(f[ControlId::cbb_ver].itemIndex)],
            u">=30");
  EXPECT_FALSE(f[ControlId::btn_CharacterSetSelectFile].enabled);
  EXPECT_FALSE(f[ControlId::btn_CharacterSetDownSingle].enabled);
  // Idle, and everything drawn once.
  EXPECT_FALSE(s.ProgressVisible());
  // The other tests show what these panels carry: 1 the text given to StartProgress, 2 the second
  // text of ShowStatusTexts, 3 the seconds.
  for (int panel = 1; panel < 4; ++panel) EXPECT_TRUE(s.StatusPanel(panel).empty());
  EXPECT_FALSE(f.view.TimerRunning(FormTimer::tmr1));
  EXPECT_FALSE(f.view.TimerRunning(FormTimer::timOut));
  EXPECT_EQ(f.view.draws, 1);
  EXPECT_FALSE(s.Changes().Any());
  EXPECT_TRUE(f.view.messages.empty());
}

TEST(FormStartTest, SpeedChoiceAndExit) {
  FormRig f;
  // Index 4 is the last of the five speeds. With the 9600 checked for index 0 at start, both ends
  // of the list are covered.
  f.Choose(ControlId::cbb_BaudRate, 4);
  EXPECT_EQ(f.form->Serial().SelectedBaud, 115200);
  f.Click(ControlId::btn_Exit);
  EXPECT_TRUE(f.view.closed);
}

TEST(FormLanguageTest, RefillKeepsTheChosenCharacterSet) {
  FormRig f;
  f.Choose(ControlId::rg_Down_InterChar, 5);
  // Runs the language action again, which must leave the chosen index alone: item 5 stays chosen
  // and still has its text.
  f.form->actSelectLanguageExecute();
  EXPECT_EQ(f[ControlId::rg_Down_InterChar].itemIndex, 5);
  EXPECT_EQ(f[ControlId::rg_Down_InterChar].items[5], u"Sweden");
}

// The state's enabled flag belongs to the control itself and does not follow its container. A
// button on the disabled page thus keeps its starting flag here, and ShownEnabled gives the
// effective value. Controls that start disabled must not be enabled by the busy state either.
TEST(FormBusyTest, BusyDisablesExactlyTheSixControlsAndExitStays) {
  FormRig f;
  f.form->actBtnDisableExecute();
  for (const ControlRow& row : ControlTable()) {
    const bool busy = std::find(std::begin(kBusy), std::end(kBusy), row.id) != std::end(kBusy);
    EXPECT_EQ(f[row.id].enabled, !busy && ControlRowOf(row.id).start.enabled) << row.name;
  }
  // A disabled control takes no click, nor does one on a disabled page.
  f.Click(ControlId::btn_Default);
  f.Click(ControlId::btn_savesettings);
  f.Click(ControlId::btn_CharacterSetDownAll);
  f.Click(ControlId::btn_ClearDisplay);
  // This list is not in kBusy, yet the choice must have no effect: the speed checked below stays
  // 9600 instead of becoming 115200.
  f.Choose(ControlId::cbb_BaudRate, 4);
  EXPECT_TRUE(f.view.fileRequests.empty());
  EXPECT_TRUE(f.view.messages.empty());
  EXPECT_EQ(f.form->Serial().SelectedBaud, 9600);
  // The toolkits grey what the page holds, but the log stays readable.
  EXPECT_FALSE(ShownEnabled(f.form->State(), ControlId::btn_CharacterSetDownAll));
  EXPECT_TRUE(ShownEnabled(f.form->State(), ControlId::redt_log));
  f.Click(ControlId::btn_Exit);
  // The recording view merely notes the request to close, so the form lives on and can be enabled
  // again below.
  EXPECT_TRUE(f.view.closed);
  f.form->actBtnEnableExecute();
  for (ControlId id : kBusy) EXPECT_TRUE(f[id].enabled);
}

TEST(FormBusyTest, ProgressStatusAndSecondsCounter) {
  FormRig f;
  // s refers to the form's live state, while f.view.drawn is the copy made at the last Draw. A
  // check on drawn therefore also proves that the change reached the window.
  const FormState& s = f.form->State();
  // The arguments are the status text, the bar's maximum, and a flag for the log: 1 clears it and
  // 0 keeps it, as the log test below shows.
  f.form->StartProgress("Preparing", 10, 1);
  EXPECT_TRUE(f.view.drawn.ProgressVisible());  // painted before the call returned
  EXPECT_GE(f.view.paints, 1);
  EXPECT_EQ(f.view.drawn.ProgressMax(), 10);
  EXPECT_EQ(s.StatusPanel(1), u"Preparing");
  // TimerInterval gives 0 for a stopped timer, so this also proves that the timer runs.
  EXPECT_EQ(f.view.TimerInterval(FormTimer::tmr1), 1000);
  // Ticks are delivered by hand and no time passes: two calls have to give "2s".
  f.form->TimerFired(FormTimer::tmr1);
  f.form->TimerFired(FormTimer::tmr1);
  EXPECT_EQ(f.view.drawn.StatusPanel(3), u"2s");
  // The maximum is raised from 10 first, so that position 400 lies within the range when it is
  // set.
  f.form->SetProgressMax(401);
  f.form->SetProgressPos(400);
  f.form->ShowStatusTexts("Download CP850", "1 of  1");
  EXPECT_EQ(f.view.drawn.ProgressPos(), 400);
  EXPECT_EQ(f.view.drawn.StatusPanel(2), u"1 of  1");
  // A new run counts from 1s again; panel 3 is empty until the first tick.
  f.form->StartProgress("", 100, 0);
  // Fwait is the count behind the seconds text. The two ticks of the earlier run must not carry
  // over.
  EXPECT_EQ(s.Fwait(), 0);
  EXPECT_TRUE(f.view.drawn.StatusPanel(3).empty());
  f.form->TimerFired(FormTimer::tmr1);
  EXPECT_EQ(f.view.drawn.StatusPanel(3), u"1s");
  f.form->StopProgress();
  EXPECT_FALSE(s.ProgressVisible());
  EXPECT_EQ(s.ProgressPos(), 0);
  EXPECT_FALSE(f.view.TimerRunning(FormTimer::tmr1));
}

TEST(FormBusyTest, LogLinesKeepTheirFailureFlagUntilClearedByOne) {
  FormRig f;
  const FormState& s = f.form->State();
  f.form->ShowLogOnRichEdit("CP437_40x40 [Failed]:not suport", true);
  f.form->ShowLogOnRichEdit("CP850 [Succeed]", false);
  // ASSERT stops the test here if a line is missing, because the next checks index the log
  // directly.
  ASSERT_EQ(s.Log().size(), 2u);
  EXPECT_TRUE(s.Log()[0].error);
  EXPECT_FALSE(s.Log()[1].error);
  f.form->StartProgress("", 100, 0);
  EXPECT_EQ(f.view.drawn.Log().size(), 2u);
  // The number is copied before the clearing, since s follows the form and would show the new
  // value afterwards.
  const int generation = s.LogGeneration();
  f.form->StartProgress("", 100, 1);
  EXPECT_TRUE(f.view.drawn.Log().empty());
  EXPECT_EQ(f.view.drawn.LogGeneration(), generation + 1);
}

TEST(FormBusyTest, ReplyTimerRestartsWithItsInterval) {
  FormRig f;
  f.form->RestartReplyTimer(300);
  // Restarting a timer that is not running must start it; a stopped one would report 0.
  EXPECT_EQ(f.view.TimerInterval(FormTimer::timOut), 300);
  f.form->StopReplyTimer();
  EXPECT_FALSE(f.view.TimerRunning(FormTimer::timOut));
}

// ---- Rules --------------------------------------------------------------

// Regression: a click on the radio item already chosen ran the change chain
// again and undid the code pages chosen by hand; it changes nothing.
TEST(FormRulesTest, RegressionClickOnTheChosenRadioItemUndidTheListsChosenByHand) {
  FormRig f;
  const int russia = f.IndexOf(ControlId::rg_Down_InterChar, u"Russia");
  // The index is found in one list but used for three, so the test relies on the code pages
  // standing in the same order in all of them.
  const int cp866 = f.IndexOf(ControlId::cbb_CodePage, u"CP866");
  f.Choose(ControlId::rg_Down_InterChar, russia);
  EXPECT_EQ(f[ControlId::rg_Down_CodePage].itemIndex, cp866);
  EXPECT_EQ(f[ControlId::cbb_CodePage].itemIndex, cp866);
  EXPECT_EQ(f[ControlId::cbb_codepage_test].itemIndex, cp866);
  // The lists changed by hand stay as they are when the chosen items are
  // clicked again.
  f.Choose(ControlId::cbb_CodePage, 0);
  // The two lists get different values, so if the chain overwrites either one, its own check shows
  // it.
  f.Choose(ControlId::cbb_codepage_test, 1);
  const int drawsBefore = f.view.draws;
  f.Choose(ControlId::rg_Down_InterChar, russia);
  f.Choose(ControlId::rg_Down_CodePage, cp866);
  EXPECT_EQ(f[ControlId::cbb_CodePage].itemIndex, 0);
  EXPECT_EQ(f[ControlId::cbb_codepage_test].itemIndex, 1);
  EXPECT_EQ(f.view.draws, drawsBefore);
  // Another item runs the chain again.
  f.Choose(ControlId::rg_Down_InterChar, 0);
  // Item 0 has to be chosen in between. Russia is still the chosen item at that point, and
  // choosing it directly would count as no change.
  f.Choose(ControlId::rg_Down_InterChar, russia);
  EXPECT_EQ(f[ControlId::cbb_CodePage].itemIndex, cp866);
  EXPECT_TRUE(f.view.messages.empty());
}

TEST(FormRulesTest, ChangeMadeByDrawingNeverRunsAHandler) {
  FormRig f;
  // A careless toolkit whose drawing reports its widgets' changes back.
  f.view.onDraw = [&](const FormState&) {
    f.form->ItemChosen(ControlId::rg_Down_InterChar, 12);
    f.form->ItemChosen(ControlId::cbb_BaudRate, 4);
    f.form->TextEdited(ControlId::edt_Text, u"2950375");
    f.form->Click(ControlId::btn_Exit);
  };
  f.Choose(ControlId::cbb_CodePage, 3);
  // The choice that caused the drawing stands, while the calls made during it leave no trace in
  // the checks that follow.
  EXPECT_EQ(f[ControlId::cbb_CodePage].itemIndex, 3);
  EXPECT_EQ(f[ControlId::rg_Down_InterChar].itemIndex, 0);
  EXPECT_EQ(f.form->Serial().SelectedBaud, 9600);
  EXPECT_FALSE(f[ControlId::tsDownloadFile].visible);
  EXPECT_FALSE(f.view.closed);
}

TEST(FormRulesTest, MessageBoxOpenWhileTicksAndPostedWorkArrive) {
  FormRig f;
  f.form->StartProgress("", 100, 1);
  f.form->actBtnDisableExecute();
  int first = 0;
  int second = 0;
  bool busyBehindTheBox = false;
  // Inside the box the toolkit delivers a tick and runs the posted work,
  // which includes the item that opened the box.
  f.view.whileBoxOpen = [&](const MessageBoxRequest&) {
    // Reads the drawn copy, not the live state: the disabled page must have been drawn before the
    // box opened.
    busyBehindTheBox = !f.view.drawn[ControlId::PageControl1].enabled;
    f.form->TimerFired(FormTimer::tmr1);
    f.form->RunPosted();
  };
  // The form has to take this item off its queue before running it. Otherwise the RunPosted inside
  // the box would start it again and open another box. Enabling comes after the box, so the
  // controls stay disabled while it is open.
  f.form->PostToOwner([&] {
    ++first;
    f.form->ShowMessageBox("Done! [Succeed 1 / Failed 0]", MB_ICONINFORMATION_OK);
    f.form->actBtnEnableExecute();
    f.form->StopProgress();
  });
  f.form->PostToOwner([&] { ++second; });
  f.form->RunPosted();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(busyBehindTheBox);
  EXPECT_EQ(f.view.messages.size(), 1u);
  // The one tick from inside the box is still counted after StopProgress; the counter goes back to
  // 0 at the next StartProgress.
  EXPECT_EQ(f.form->State().Fwait(), 1);
  EXPECT_TRUE(f.view.drawn[ControlId::PageControl1].enabled);
  EXPECT_FALSE(f.view.drawn.ProgressVisible());
}

// The typed text must equal the configured code exactly: one digit short or a leading blank does
// not match. An empty code must not match an empty text, so the page stays hidden.
TEST(FormRulesTest, ServiceCodeRevealsTheDownloadPageForGood) {
  struct Case {
    const char* code;
    const char16_t* typed;
    bool shown;
  };
  const Case cases[] = {
      {"2950375", u"2950375", true},
      {"2950375", u"295037", false},
      {"2950375", u" 2950375", false},
      {"1234567", u"1234567", true},
      {"", u"", false},
  };
  for (const Case& c : cases) {
    ToolSettings tool = DefaultToolSettings();
    tool.service_code = c.code;
    FormRig f(kLanguageEnglishUs, tool);
    f.Type(ControlId::edt_Text, c.typed);
    // In the empty case the centring button is clicked too, so that handling the empty text this
    // way must not reveal the page either.
    if (std::u16string(c.typed).empty()) f.Click(ControlId::btn_textText_center);
    EXPECT_EQ(f[ControlId::tsDownloadFile].visible, c.shown) << c.code;
    // The text no longer matches, but a revealed page stays visible and a hidden one stays hidden.
    f.Type(ControlId::edt_Text, u"x");
    EXPECT_EQ(f[ControlId::tsDownloadFile].visible, c.shown) << "stays";
  }
}

TEST(FormRulesTest, AnErrorThrownInAHandlerIsShownNotPassedOn) {
  FormRig f;
  f.form->PostToOwner([] { throw std::runtime_error("type error"); });
  // An exception that left RunPosted would fail the test here. The form must catch it and show its
  // text in an error box instead.
  f.form->RunPosted();
  EXPECT_EQ(f.view.LastText(), "type error");
  EXPECT_EQ(f.view.LastFlags(), MB_ICONERROR_OK);
}

}  // namespace
}  // namespace lumora
