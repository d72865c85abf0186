/*
 * Works a real main window from inside its own process and checks both directions: what is done to
 * a control reaches the form's state, and what the form keeps shows in the controls. Each test
 * builds a fresh window through the fixture. Input is mostly sent, not posted, so its handlers
 * have finished before the next line reads the state; the title bar's close is posted and needs
 * the queue pumped. Tests that change the form directly call Draw before they look at the window.
 * Keyboard state and the message box's timer belong to the thread, so the helpers that use them
 * put them back or end them.
 */
#include "winshell/win_form_view.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <richedit.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "common/language.h"
#include "winshell/win_control_ids.h"

namespace lumora::winshell {
namespace {

// Drains the thread's queue and returns as soon as it is empty, without waiting for later
// messages. With no window given it also takes out thread messages, so a WM_QUIT would be removed
// here and end no loop.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// EnumChildWindows goes down into children of children, so controls inside pages and groups arrive
// here too. Of two windows with the same id, the one found later replaces the earlier.
BOOL CALLBACK CollectChild(HWND child, LPARAM found) {
  (*reinterpret_cast<std::map<int, HWND>*>(found))[GetDlgCtrlID(child)] = child;
  return TRUE;
}

// Every window inside the main window, by its id, as a program outside
// finds them.
std::map<int, HWND> WindowsById(HWND main) {
  std::map<int, HWND> found;
  EnumChildWindows(main, CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The settings in tool_ are the same defaults view_ is built with, so a test can type the service
// code this window expects.
class WinFormViewTest : public ::testing::Test {
 protected:
  WinFormViewTest() : view_(GetModuleHandleW(nullptr), DefaultToolSettings(), kLanguageEnglishUs) {
    tool_ = DefaultToolSettings();
  }
  ToolSettings tool_;
  WinFormView view_;
};

TEST_F(WinFormViewTest, EveryTableControlIsAWindowWithItsIdUnderTheMainWindowClass) {
  // The search is by class alone, so another open main window of this class could be found in its
  // place.
  EXPECT_EQ(FindWindowW(kMainWindowClass, nullptr), view_.Window());
  const std::map<int, HWND> windows = WindowsById(view_.Window());
  for (const ControlRow& row : ControlTable()) {
    SCOPED_TRACE(row.name);
    const auto found = windows.find(ControlWindowId(row.id));
    ASSERT_NE(found, windows.end());
    // The map holds one window per id, so a second window that took the same id and was found
    // later would fail here.
    EXPECT_EQ(found->second, view_.Controls().Window(row.id));
  }
  // A radio group's entries are buttons of their own, one per entry the form gave it.
  const size_t entries = view_.Form().State()[ControlId::rg_Down_CodePage].items.size();
  // With no entries the loop below would pass without checking anything.
  ASSERT_GT(entries, 0u);
  for (size_t i = 0; i < entries; ++i) {
    EXPECT_TRUE(windows.count(RadioItemWindowId(ControlId::rg_Down_CodePage, static_cast<int>(i))));
  }
  // The id one past the last entry must be unused: with 5 entries, ids for 0 to 4 exist and the id
  // for 5 does not.
  EXPECT_FALSE(
      windows.count(RadioItemWindowId(ControlId::rg_Down_CodePage, static_cast<int>(entries))));
}

TEST_F(WinFormViewTest, TheProgressBarFillsTheStatusBarsFirstPanel) {
  HWND bar = view_.Controls().Window(ControlId::StatusBar1);
  HWND progress = view_.Controls().Window(ControlId::cxProgressBar1);
  EXPECT_EQ(GetParent(progress), bar);
  RECT panel0;
  SendMessageW(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&panel0));
  RECT placed;
  GetWindowRect(progress, &placed);
  // SB_GETRECT answers in the status bar's client coordinates and GetWindowRect in screen
  // coordinates. Mapping the RECT as two points, its corners, makes them comparable.
  MapWindowPoints(HWND_DESKTOP, bar, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, panel0.left);
  EXPECT_EQ(placed.top, panel0.top);
  EXPECT_EQ(placed.bottom, panel0.bottom);
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 4);
}

TEST_F(WinFormViewTest, TypingTheServiceCodeAddsTheDownloadPageTab) {
  HWND tabs = view_.Controls().Window(ControlId::PageControl1);
  // The download page has no tab until the service code is typed, which leaves three.
  ASSERT_EQ(TabCtrl_GetItemCount(tabs), 3);
  ASSERT_FALSE(tool_.service_code.empty());
  // As a person's typing reaches it: the edit's own change notification.
  SetWindowTextA(view_.Controls().Window(ControlId::edt_Text), tool_.service_code.c_str());
  EXPECT_EQ(TabCtrl_GetItemCount(tabs), 4);
  EXPECT_TRUE(view_.Form().State()[ControlId::tsDownloadFile].visible);
}

TEST_F(WinFormViewTest, ATabChosenShowsItsPageAndTellsTheForm) {
  HWND tabs = view_.Controls().Window(ControlId::PageControl1);
  // The tab control notifies its parent itself, as a click on the tab does.
  SendMessageW(tabs, TCM_SETCURFOCUS, 2, 0);
  EXPECT_EQ(view_.Form().State()[ControlId::PageControl1].itemIndex, 2);
  // The style bit is read because IsWindowVisible also requires every parent to be shown, and this
  // test does not call Show.
  EXPECT_FALSE(GetWindowLongW(view_.Controls().Window(ControlId::tsBasicSet), GWL_STYLE) &
               WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongW(view_.Controls().Window(ControlId::tsDisplayTest), GWL_STYLE) &
              WS_VISIBLE);
}

TEST_F(WinFormViewTest, ClicksReachTheFormAndTheWindowShowsWhatTheFormKeeps) {
  HWND check = view_.Controls().Window(ControlId::chk_PositionAt);
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_TRUE(view_.Form().State()[ControlId::chk_PositionAt].checked);
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);

  // A radio entry: the form moves the choice, the other entries follow.
  const auto& items = view_.Controls().RadioItems(ControlId::rg_brightness);
  // The click below uses items[3], so a shorter list must stop the test here.
  ASSERT_EQ(items.size(), 4u);
  SendMessageW(items[3], BM_CLICK, 0, 0);
  EXPECT_EQ(view_.Form().State()[ControlId::rg_brightness].itemIndex, 3);
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(SendMessageW(items[i], BM_GETCHECK, 0, 0), i == 3 ? BST_CHECKED : BST_UNCHECKED);
  }

  // An up-down's arrows write the new value into its edit, which tells the form.
  SendMessageW(view_.Controls().UpDownArrows(ControlId::ud_Row), UDM_SETPOS32, 0, 2);
  EXPECT_EQ(view_.Form().State()[ControlId::ud_Row].value, 2);
}

// Selects the first character of the zero-based line and reads its format, so the log's selection
// moves and the rest of the line is not looked at.
CHARFORMAT2W FormatOfLine(HWND log, int line) {
  const auto start = SendMessageW(log, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  SendMessageW(log, EM_SETSEL, static_cast<WPARAM>(start), start + 1);
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  SendMessageW(log, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return format;
}

TEST_F(WinFormViewTest, TheLogShowsFailuresInRedAndChineseLinesInAChineseFace) {
  MainForm& form = view_.Form();
  form.ShowLogOnRichEdit("[Succeed] CP437", false);
  form.ShowLogOnRichEdit("[Failed] CP850", true);
  form.ShowLogOnRichEdit("\xE4\xB8\x8B\xE8\xBD\xBD CP866", false);  // Chinese "download"
  view_.Draw(form.State());
  HWND log = view_.Controls().Window(ControlId::redt_log);
  // The count includes lines made by wrapping, so 3 for three texts means that none wrapped and
  // that line n below is the nth text.
  ASSERT_EQ(SendMessageW(log, EM_GETLINECOUNT, 0, 0), 3);

  const CHARFORMAT2W plain = FormatOfLine(log, 0);
  EXPECT_TRUE(plain.dwEffects & CFE_AUTOCOLOR);
  EXPECT_STREQ(plain.szFaceName, L"Arial");
  const CHARFORMAT2W failed = FormatOfLine(log, 1);
  // The colour in crTextColor counts only while CFE_AUTOCOLOR is off, so the flag is checked
  // first.
  EXPECT_FALSE(failed.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(failed.crTextColor, RGB(0xFF, 0, 0));
  const CHARFORMAT2W chinese = FormatOfLine(log, 2);
  EXPECT_TRUE(chinese.dwEffects & CFE_AUTOCOLOR);
  EXPECT_STREQ(chinese.szFaceName, L"SimSun");

  // A run that starts afresh empties the log.
  form.StartProgress("", 100, 1);
  view_.Draw(form.State());
  EXPECT_EQ(GetWindowTextLengthW(log), 0);
}

TEST_F(WinFormViewTest, TheTitleBarCloseGoesThroughTheFormAndDestroysTheWindow) {
  // The handle is kept because view_.Window() is null once the window is destroyed.
  HWND window = view_.Window();
  PostMessageW(window, WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(view_.Window(), nullptr);
}

// Ctrl+Tab and Ctrl+Shift+Tab as the message loop hands them over, with
// Ctrl (and Shift) down.
void PressCtrlTab(WinFormView& view, bool backwards) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE pressed[256];
  std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
  // The high bit, 0x80, marks a key as down in the thread's key table, which GetKeyState reads.
  // Shift is set or cleared explicitly, whatever it was before.
  pressed[VK_CONTROL] = 0x80;
  pressed[VK_SHIFT] = backwards ? 0x80 : 0;
  SetKeyboardState(pressed);
  MSG key{};
  key.hwnd = view.Controls().Window(ControlId::PageControl1);
  key.message = WM_KEYDOWN;
  key.wParam = VK_TAB;
  EXPECT_TRUE(view.TranslatePageKey(key));
  // Without this, Ctrl would stay down for the rest of the thread's tests.
  SetKeyboardState(keys);
}

// The pages Ctrl+Tab (or Ctrl+Shift+Tab) reaches from the tab start, in order.
std::vector<int> PagesCycledFrom(WinFormView& view, int start, bool backwards) {
  // The start is a tab's index. It equals the page's index here because the page that may be
  // hidden is the last one.
  HWND tabs = view.Controls().Window(ControlId::PageControl1);
  SendMessageW(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>(start), 0);
  std::vector<int> reached;
  // Four steps go past the end of a three-page cycle, so the wrap is seen: from 0 forwards they
  // reach 1, 2, 0, 1.
  for (int i = 0; i < 4; ++i) {
    PressCtrlTab(view, backwards);
    const int page = view.Form().State()[ControlId::PageControl1].itemIndex;
    reached.push_back(page);
    // The tab control shows the page the form has.
    const ControlId shown = view.Controls().PageOfTab(TabCtrl_GetCurSel(tabs));
    // An empty list equals none of the expected four-page lists, so a mismatch fails the caller's
    // comparison.
    if (shown != PageControlPages()[static_cast<size_t>(page)]) return {};
  }
  return reached;
}

TEST_F(WinFormViewTest, CtrlTabFromEveryPagePassesTheHiddenPageBy) {
  // The row is the starting page. Page 3 is hidden and appears in no row: backwards from 0 comes
  // 2, not 3.
  const std::vector<std::vector<int>> forward = {{1, 2, 0, 1}, {2, 0, 1, 2}, {0, 1, 2, 0}};
  const std::vector<std::vector<int>> backward = {{2, 1, 0, 2}, {0, 2, 1, 0}, {1, 0, 2, 1}};
  for (int start = 0; start < 3; ++start) {
    EXPECT_EQ(PagesCycledFrom(view_, start, false), forward[static_cast<size_t>(start)]);
    EXPECT_EQ(PagesCycledFrom(view_, start, true), backward[static_cast<size_t>(start)]);
  }
  EXPECT_EQ(TabCtrl_GetItemCount(view_.Controls().Window(ControlId::PageControl1)), 3);
  // Other keys, and Tab without Ctrl, are the dialog manager's.
  MSG tab{view_.Controls().Window(ControlId::PageControl1), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  // Ctrl is up again here because PressCtrlTab put the key table back.
  EXPECT_FALSE(view_.TranslatePageKey(tab));
  SetWindowTextA(view_.Controls().Window(ControlId::edt_Text), tool_.service_code.c_str());
  // With the code typed, page 3 joins the cycle: forwards from 2 comes 3, then 0.
  EXPECT_EQ(PagesCycledFrom(view_, 2, false), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(PagesCycledFrom(view_, 3, false), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(PagesCycledFrom(view_, 3, true), (std::vector<int>{2, 1, 0, 3}));
}

// The longest line a run writes: the hand steps after a No to bringing the
// display back.
TEST_F(WinFormViewTest, TheRecoveryLineWrapsInTheLog) {
  MainForm& form = view_.Form();
  form.ShowLogOnRichEdit(
      "The display stopped answering and is probably still at 115200 baud: choose 115200 as the "
      "Baud Rate and press Restart Display to bring it back to its own speed.",
      false);
  view_.Draw(form.State());
  HWND log = view_.Controls().Window(ControlId::redt_log);
  // The log holds one text without a line break, so a count above 1 can come only from wrapping.
  // The exact count would depend on the font and the log's width.
  EXPECT_GT(SendMessageW(log, EM_GETLINECOUNT, 0, 0), 1);
}

// The default button of the question box that opens, read while it is up;
// then Enter closes it.
int defaultButtonSeen = 0;

// Runs from the message box's own modal loop, since ShowMessageBox blocks the test meanwhile.
// Until a dialog titled "Ask" exists it returns and the timer tries again; once found, the timer
// is ended first so that Enter is posted only once.
void CALLBACK ReadDefaultAndPressEnter(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", L"Ask");
  if (!box) return;
  KillTimer(nullptr, timer);
  for (const int button : {IDYES, IDNO}) {
    if (GetWindowLongW(GetDlgItem(box, button), GWL_STYLE) & BS_DEFPUSHBUTTON) {
      defaultButtonSeen = button;
    }
  }
  // The box's loop turns Enter into a press of its default button, which ends ShowMessageBox with
  // that button's id.
  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(WinFormViewTest, DestructiveQuestionsAnswerNoToEnter) {
  struct Case {
    int flags;
    int defaultButton;
  };
  // The second case expects Yes, which shows that the No of the first comes from its flags and not
  // from Enter itself.
  for (const Case& c :
       {Case{MB_ICONQUESTION_YESNO_DEFAULT_NO, IDNO}, Case{MB_ICONQUESTION_YESNO, IDYES}}) {
    // Reset so that a case whose box shows no default button fails on 0 instead of passing on the
    // value of the case before.
    defaultButtonSeen = 0;
    // The timer must be set before the box opens, because the next call returns only after the box
    // is answered.
    SetTimer(nullptr, 0, 50, ReadDefaultAndPressEnter);
    const int answer = view_.ShowMessageBox({"Ask", "Are you sure?", "", c.flags});
    EXPECT_EQ(defaultButtonSeen, c.defaultButton);
    EXPECT_EQ(answer, c.defaultButton);
  }
}

}  // namespace
}  // namespace lumora::winshell
