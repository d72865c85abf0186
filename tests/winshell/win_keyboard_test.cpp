// The Win32 window from the keyboard, through the message loop's own look at
// each key (WinFormView::TranslateDialogMessage): Tab walks each page in the
// form's order, Enter presses the focused button, Escape answers a question
// No, and every access key reaches its control.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/language.h"
#include "common/message_box.h"
#include "form/keyboard_order.h"
#include "form/window_texts.h"
#include "winshell/win_control_ids.h"
#include "winshell/win_dialogs.h"
#include "winshell/win_form_view.h"

namespace lumora::winshell {
namespace {

// The control a window belongs to (a radio group's item is its group's).
ControlId ControlOfWindow(HWND window) {
  return ControlOwningWindowId(window ? GetDlgCtrlID(window) : 0);
}

std::string Names(const std::vector<ControlId>& ids) {
  std::string names;
  for (ControlId id : ids) names += std::string(ControlRowOf(id).name) + " ";
  return names;
}

// No key held: Shift, Ctrl and Alt up, whatever a test before left.
void ReleaseKeys() {
  BYTE keys[256] = {};
  SetKeyboardState(keys);
}

// A key as the message loop meets it: sent to the window with the focus.
bool Press(WinFormView& view, UINT message, WPARAM key) {
  MSG m{};
  m.hwnd = GetFocus() ? GetFocus() : view.Window();
  m.message = message;
  m.wParam = key;
  if (view.TranslateDialogMessage(m)) return true;
  TranslateMessage(&m);
  DispatchMessageW(&m);
  return false;
}

class WinKeyboardTest : public ::testing::Test {
 protected:
  WinKeyboardTest() : view_(GetModuleHandleW(nullptr), DefaultToolSettings(), kLanguageEnglishUs) {
    ReleaseKeys();
    view_.Show(SW_SHOW);
    SetForegroundWindow(view_.Window());
    SetActiveWindow(view_.Window());
  }
  void ShowPage(int page) {
    MainForm& form = view_.Form();
    form.TextEdited(ControlId::edt_Text, Utf8ToText(DefaultToolSettings().service_code));
    form.ItemChosen(ControlId::PageControl1, page);
    if (page == 3) form.ItemChosen(ControlId::cbbCharset, 0);
  }
  WinFormView view_;
};

TEST_F(WinKeyboardTest, TabWalksEachPageInTheFormsOrder) {
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    ShowPage(page);
    const std::vector<ControlId> expected = TabStops(view_.Form().State());
    SetFocus(view_.Controls().Window(expected.front()));
    std::vector<ControlId> walked = {ControlOfWindow(GetFocus())};
    for (int i = 0; i < 80; ++i) {
      EXPECT_TRUE(Press(view_, WM_KEYDOWN, VK_TAB));
      const ControlId at = ControlOfWindow(GetFocus());
      if (at == expected.front()) break;
      if (at != walked.back()) walked.push_back(at);
    }
    EXPECT_EQ(Names(walked), Names(expected));
  }
}

TEST_F(WinKeyboardTest, EnterPressesTheFocusedButton) {
  SetWindowTextW(view_.Controls().Window(ControlId::edt_line1), L"abc");
  SetFocus(view_.Controls().Window(ControlId::btn_welText_center));
  EXPECT_TRUE(Press(view_, WM_KEYDOWN, VK_RETURN));
  EXPECT_EQ(view_.Form().State()[ControlId::edt_line1].text,
            Text(8, u' ') + u"abc" + Text(9, u' '));
}

// Presses Escape in the thread's message box once it is up; after many
// tries it answers Yes, so a box that ignores Escape fails the test instead
// of hanging it.
int escapeTries = 0;
void CALLBACK PressEscapeInTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = GetActiveWindow();
  wchar_t name[16] = {};
  if (!box || !GetClassNameW(box, name, 16) || std::wstring(name) != L"#32770") return;
  if (++escapeTries > 50) {
    KillTimer(nullptr, timer);
    PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
    return;
  }
  if (escapeTries == 1) PostMessageW(GetFocus() ? GetFocus() : box, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(WinKeyboardTest, EscapeAnswersEveryQuestionNo) {
  for (const int flags : {MB_ICONQUESTION_YESNO_DEFAULT_NO, MB_ICONQUESTION_YESNO}) {
    escapeTries = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, PressEscapeInTheBox);
    const int answer = ShowOwnedMessageBox(view_.Window(), {"Ask", "Are you sure?", "", flags});
    KillTimer(nullptr, timer);
    EXPECT_EQ(answer, ID_NO) << flags;
  }
  // A box that is no question still ends on Escape.
  escapeTries = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, PressEscapeInTheBox);
  EXPECT_EQ(ShowOwnedMessageBox(view_.Window(), {"Tell", "Done!", "", MB_ICONINFORMATION_OK}),
            IDCANCEL);
  KillTimer(nullptr, timer);
}

// The buttons' presses, kept and held back from the form, whose handlers
// would open boxes and ports.
std::vector<ControlId> pressed;
LRESULT CALLBACK KeepPresses(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  ControlId id;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam &&
      ControlOfWindowId(LOWORD(wParam), id)) {
    pressed.push_back(id);
    return 0;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(WinKeyboardTest, EveryAccessKeyReachesItsControl) {
  SetWindowSubclass(view_.Window(), KeepPresses, 1, 0);
  const FormState& state = view_.Form().State();
  for (int page = 0; page < 4; ++page) {
    ShowPage(page);
    const ControlId shown = PageControlPages()[static_cast<size_t>(page)];
    for (const AccessKeyRow& key : AccessKeyTable()) {
      const ControlId on = ControlRowOf(key.control).page;
      if (on != shown && on != kWindowArea) continue;
      if (!ShownVisible(state, KeyReaches(key.control)) ||
          !ShownEnabled(state, KeyReaches(key.control)))
        continue;
      SCOPED_TRACE(ControlRowOf(key.control).name);
      // The window shows the mark, as the form has it.
      EXPECT_EQ(AccessKeyIn(FromWide(WideWindowText(view_.Controls().Window(key.control)))),
                AccessKeyIn(state[key.control].text));
      SetFocus(view_.Controls().Window(ControlId::cbb_SerialPort));
      pressed.clear();
      const int chosen = state[KeyReaches(key.control)].itemIndex;
      EXPECT_TRUE(Press(view_, WM_SYSCHAR, static_cast<WPARAM>(key.key)));
      const ControlKind kind = ControlRowOf(KeyReaches(key.control)).kind;
      if (kind == ControlKind::kButton || kind == ControlKind::kCheckBox) {
        EXPECT_EQ(Names(pressed), Names({KeyReaches(key.control)}));
      } else {
        EXPECT_EQ(ControlRowOf(ControlOfWindow(GetFocus())).name,
                  std::string(ControlRowOf(KeyReaches(key.control)).name));
      }
      if (kind == ControlKind::kRadioGroup) {
        // The focus goes to the chosen item, which stays chosen.
        ASSERT_GE(chosen, 0);
        EXPECT_EQ(GetFocus(), view_.Controls().RadioItems(
                                  KeyReaches(key.control))[static_cast<size_t>(chosen)]);
        EXPECT_EQ(state[KeyReaches(key.control)].itemIndex, chosen);
      }
    }
  }
  RemoveWindowSubclass(view_.Window(), KeepPresses, 1);
}

}  // namespace
}  // namespace lumora::winshell
