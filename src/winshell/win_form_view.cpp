#include "winshell/win_form_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "form/keyboard_order.h"
#include "form/window_texts.h"
#include "winshell/win_control_ids.h"
#include "winshell/win_dialogs.h"
#include "winshell/win_dpi.h"
#include "winshell/win_log.h"
#include "winshell/win_log_menu.h"

namespace lumora::winshell {
namespace {

// Without a sizing frame or a maximize box the user cannot resize the window, so the layout
// changes only with the DPI.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr COLORREF kRedText = RGB(0xFF, 0x00, 0x00);
// The icon of the program's resources.
constexpr int kIconResource = 1;

// Timer ids must not be zero. Handle maps them back: 1 is tmr1, and any other id is taken as
// timOut.
UINT_PTR TimerId(FormTimer timer) { return timer == FormTimer::tmr1 ? 1 : 2; }

void RegisterMainClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW main{};
  // A class name can be registered only once per module, so a further view in the same process
  // uses the class already there.
  if (GetClassInfoExW(instance, kMainWindowClass, &main)) return;
  main.cbSize = sizeof(main);
  main.lpfnWndProc = proc;
  main.hInstance = instance;
  main.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  main.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  main.lpszClassName = kMainWindowClass;
  RegisterClassExW(&main);
}

// Walks up through the parents: a control shows only if it and each group around it are visible.
// The walk stops at a page, because whether a page is on screen depends on the selected tab;
// controls of a page in the background keep their own shown state and appear with it.
bool VisibleWithGroups(const FormState& state, ControlId id) {
  for (; id != kWindowArea; id = ControlRowOf(id).parent) {
    const ControlKind kind = ControlRowOf(id).kind;
    if (kind == ControlKind::kPage || kind == ControlKind::kPageControl) return true;
    if (!state[id].visible) return false;
  }
  return true;
}

// The control a window of the main window is (a radio item: its group's),
// or kWindowArea.
ControlId ControlOfWindow(HWND window) {
  return ControlOwningWindowId(window ? GetDlgCtrlID(window) : 0);
}

void SetShown(HWND window, bool shown) {
  // IsWindowVisible is also false for a window whose parent is hidden, so it cannot tell whether
  // the window's own visible flag is off. Hiding is therefore done unconditionally; otherwise a
  // control on a background page would come up when that page is selected.
  if ((IsWindowVisible(window) != FALSE) != shown || !shown) {
    ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
  }
}

// An entry of a list that draws its entries itself.
void DrawListEntry(const DRAWITEMSTRUCT& item, const ControlState& list) {
  // Disabled wins over chosen in both colour choices below, so a greyed list shows no highlight.
  const bool chosen = item.itemState & ODS_SELECTED;
  const bool disabled = item.itemState & ODS_DISABLED;
  FillRect(item.hDC, &item.rcItem,
           GetSysColorBrush(disabled ? COLOR_BTNFACE
                            : chosen ? COLOR_HIGHLIGHT
                                     : COLOR_WINDOW));
  // An empty list asks for its entry with itemID -1, which as an unsigned number is above any
  // size: only the background is painted.
  if (item.itemID >= list.items.size()) return;
  // The closed list shows the entry alone, the open one its note too.
  const Text text = item.itemState & ODS_COMBOBOXEDIT ? list.items[item.itemID]
                                                      : OpenListEntry(list, item.itemID);
  const std::wstring wide = Wide(text);
  RECT area = item.rcItem;
  area.left += 2;
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(disabled ? COLOR_GRAYTEXT
                                     : chosen ? COLOR_HIGHLIGHTTEXT
                                              : COLOR_WINDOWTEXT));
  DrawTextW(item.hDC, wide.c_str(), static_cast<int>(wide.size()), &area,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Drawn last, since the focus rectangle inverts the pixels beneath it and the fill would cover
  // it.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

}  // namespace

WinFormView::WinFormView(HINSTANCE instance, const ToolSettings& tool, uint32_t languageId) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                                    ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                                    ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  RegisterMainClass(instance, WindowProc);
  window_ =
      CreateWindowExW(kWindowExStyle, kMainWindowClass, L"", kWindowStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr, nullptr, instance, this);
  const int dpi = WindowDpi(window_);
  controls_.Create(window_, instance, dpi, UsesChineseTexts(languageId));
  languageId_ = languageId;
  SetWindowSubclass(controls_.Window(ControlId::redt_log), LogProc, 0,
                    reinterpret_cast<DWORD_PTR>(this));

  form_ = std::make_unique<MainForm>(*this, tool, languageId);
  form_->FormCreate();
  // Everything as the form has it, whatever FormCreate reported as changed.
  drawing_ = true;
  for (const ControlRow& row : ControlTable()) DrawControl(row.id, form_->State());
  drawing_ = false;
  // The form lays the window out for the monitor it opens on and places it.
  form_->ScreenChanged(ScreenAreaOf(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), dpi,
                                    kWindowStyle, kWindowExStyle));
}

WinFormView::~WinFormView() {
  // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so the form ends while the
  // other members are still alive. After the user has closed the window, window_ is null and
  // nothing is left to do.
  if (window_) DestroyWindow(window_);
}

void WinFormView::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

bool WinFormView::TranslatePageKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !form_) return false;
  if (GetKeyState(VK_CONTROL) >= 0) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  Report(ControlId::PageControl1, [backwards](MainForm& f) { f.CyclePages(backwards); });
  return true;
}

bool WinFormView::PressFocusedButton(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  HWND focus = GetFocus();
  if (!focus || !IsChild(window_, focus)) return false;
  const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
  SendMessageW(focus, BM_CLICK, 0, 0);
  return true;
}

bool WinFormView::MoveFocusWithTab(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !form_) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  const std::vector<ControlId> stops = TabStops(form_->State());
  if (stops.empty()) return true;
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  const auto at = std::find(stops.begin(), stops.end(), ControlOfWindow(GetFocus()));
  size_t next = backwards ? stops.size() - 1 : 0;
  if (at != stops.end()) {
    const auto index = static_cast<size_t>(at - stops.begin());
    next = (index + (backwards ? stops.size() - 1 : 1)) % stops.size();
  }
  const ControlId id = stops[next];
  HWND target = controls_.Window(id);
  // A radio group's stop is its chosen item, as in a dialog.
  if (const auto& items = controls_.RadioItems(id); !items.empty()) {
    const int chosen = form_->State()[id].itemIndex;
    target = items[chosen >= 0 && static_cast<size_t>(chosen) < items.size()
                       ? static_cast<size_t>(chosen)
                       : 0];
  }
  SetFocus(target);
  // An edit reached with Tab has its text selected, as in a dialog.
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageW(target, EM_SETSEL, 0, -1);
  }
  return true;
}

bool WinFormView::TranslateDialogMessage(MSG& message) {
  if (!window_) return false;
  if (TranslatePageKey(message) || PressFocusedButton(message) || MoveFocusWithTab(message)) {
    return true;
  }
  return IsDialogMessageW(window_, &message) != FALSE;
}

// ---- Window messages --------------------------------------------------------

LRESULT CALLBACK WinFormView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the pointer to the view. Messages that come before it, such as
  // WM_GETMINMAXINFO, find no view and get the default handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* view = reinterpret_cast<WinFormView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!view) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) view->window_ = window;
  return view->Handle(message, wParam, lParam);
}

LRESULT WinFormView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(wParam);
      ControlId id;
      const bool red = ControlOfWindowId(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), id) &&
                       ControlRowOf(id).look == ControlLook::kRedText;
      SetTextColor(dc, red ? kRedText : GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_TIMER: {
      const FormTimer timer =
          wParam == TimerId(FormTimer::tmr1) ? FormTimer::tmr1 : FormTimer::timOut;
      CallForm([timer](MainForm& f) { f.TimerFired(timer); });
      return 0;
    }
    case kWakeMessage:
      CallForm([](MainForm& f) { f.RunPosted(); });
      return 0;
    case WM_CLOSE:
      // The form may still be inside a call (a box of its own is open): the
      // window goes once that call has returned.
      if (formCalls_ > 0) {
        closePending_ = true;
        return 0;
      }
      if (form_) {
        bool agreed = false;
        CallForm([&agreed](MainForm& f) { agreed = f.FormCloseQuery(); });
        if (!agreed) return 0;
      }
      DestroyWindow(window_);
      return 0;
    case WM_DRAWITEM:
      OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MOVE:
      if (form_) {
        RECT outer;
        GetWindowRect(window_, &outer);
        form_->WindowMoved({outer.left, outer.top});
      }
      return 0;
    case WM_NEXTDLGCTL: {
      // IsDialogMessage moves a label's (and a group's) access key on to the
      // next control this way, as a dialog's own procedure would take it.
      HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
      if (next) SetFocus(next);
      return 0;
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY:
      KillTimer(window_, TimerId(FormTimer::tmr1));
      KillTimer(window_, TimerId(FormTimer::timOut));
      // The form's last work (closing ports, stopping a watch) must not reach
      // controls that are going.
      form_.reset();
      if (quitWhenClosed_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void WinFormView::OnCommand(int windowId, int code, HWND control) {
  // A menu or accelerator command has no control window and is ignored, as is whatever DrawControl
  // causes.
  if (drawing_ || !form_ || !control) return;
  ControlId id;
  int item = 0;
  // Radio items are windows with ids of their own, so they are looked up before the table's
  // controls. The form gets the group's id and the item's place in it.
  if (RadioItemOfWindowId(windowId, id, item)) {
    if (code == BN_CLICKED) Report(id, [id, item](MainForm& f) { f.ItemChosen(id, item); });
    return;
  }
  if (!ControlOfWindowId(windowId, id)) return;
  switch (ControlRowOf(id).kind) {
    case ControlKind::kButton:
      if (code == BN_CLICKED) Report(id, [id](MainForm& f) { f.Click(id); });
      break;
    case ControlKind::kCheckBox:
      if (code == BN_CLICKED) {
        // The check boxes are BS_CHECKBOX, not BS_AUTOCHECKBOX: a click leaves
        // the mark as it was, so the person's choice is the opposite of it,
        // and the form's Draw sets the mark. An automatic box would have
        // flipped it already and this would read the choice inverted.
        const bool checked = SendMessageW(control, BM_GETCHECK, 0, 0) != BST_CHECKED;
        Report(id, [id, checked](MainForm& f) { f.CheckChanged(id, checked); });
      }
      break;
    case ControlKind::kDropDown:
      if (code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
        Report(id, [id, index](MainForm& f) { f.ItemChosen(id, index); });
      } else if (code == CBN_DROPDOWN) {
        // This arrives before the list opens, and Report draws the control straight away, so
        // entries the form changes here are already in the list the user sees.
        Report(id, [id](MainForm& f) { f.DropDownOpening(id); });
      }
      break;
    case ControlKind::kEdit:
      if (code == EN_CHANGE) {
        const Text text = WindowText(control);
        // Capturing the text by reference is sound because Report runs the action before it
        // returns.
        Report(id, [id, &text](MainForm& f) { f.TextEdited(id, text); });
      }
      break;
    case ControlKind::kUpDown:
      if (code == EN_CHANGE) {
        const std::wstring text = WideWindowText(control);
        wchar_t* end = nullptr;
        const long value = std::wcstol(text.c_str(), &end, 10);
        // Text that is not wholly a number is not reported and stays as typed: "12" gives 12,
        // while an empty field, "-" or "12a" leave the form's value alone. No range is applied
        // here; wcstol itself stops at the limits of long.
        if (text.empty() || *end != L'\0') return;
        Report(id, [id, value](MainForm& f) { f.ValueChanged(id, static_cast<int>(value)); });
      }
      break;
    default:
      break;
  }
}

LRESULT WinFormView::OnNotify(const NMHDR& header) {
  if (drawing_ || !form_) return 0;
  if (header.hwndFrom != controls_.Window(ControlId::PageControl1)) return 0;
  // The tab control stays enabled while a run locks the pages (the log inside
  // one must keep the mouse), so it refuses another page itself.
  if (header.code == TCN_SELCHANGING) {
    return ShownEnabled(form_->State(), ControlId::PageControl1) ? FALSE : TRUE;
  }
  if (header.code == TCN_SELCHANGE) {
    const ControlId page = controls_.PageOfTab(TabCtrl_GetCurSel(header.hwndFrom));
    const auto& pages = controls_.Pages();
    const int index = static_cast<int>(std::find(pages.begin(), pages.end(), page) - pages.begin());
    Report(ControlId::PageControl1,
           [index](MainForm& f) { f.ItemChosen(ControlId::PageControl1, index); });
  }
  return 0;
}

void WinFormView::OnDpiChanged(int dpi, const RECT& suggested) {
  if (!form_) return;
  CallForm([&](MainForm& f) {
    f.ScreenChanged(ScreenAreaOf(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), dpi,
                                 kWindowStyle, kWindowExStyle),
                    ScreenPoint{suggested.left, suggested.top});
  });
}

void WinFormView::DrawWindow(const WindowFit& fit) {
  SetWindowPos(window_, nullptr, fit.outer.x, fit.outer.y, fit.outer.width, fit.outer.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // After the size: the status bar places itself at the client area's bottom.
  controls_.Layout(fit.dpi);
}

void WinFormView::OnDrawItem(const DRAWITEMSTRUCT& item) {
  ControlId id;
  if (!ControlOfWindowId(static_cast<int>(item.CtlID), id)) return;
  if (item.CtlType == ODT_STATIC) {
    pictures_[Index(id)].Paint(item.hDC, item.rcItem);
  } else if (item.CtlType == ODT_COMBOBOX && form_) {
    // The entries are read from the form's state, not from the control, so they can be drawn only
    // while the form exists.
    DrawListEntry(item, form_->State()[id]);
  }
}

template <typename Action>
void WinFormView::CallForm(Action action) {
  if (!form_) return;
  // Calls nest: a handler that opens a box makes the count 1, and a timer tick delivered by the
  // box's message loop raises it to 2 and back. A close asked for meanwhile is posted again only
  // when the count returns to 0, so the form is not destroyed under its own running handler.
  ++formCalls_;
  action(*form_);
  --formCalls_;
  if (formCalls_ == 0 && closePending_) {
    closePending_ = false;
    PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

template <typename Action>
void WinFormView::Report(ControlId id, Action action) {
  CallForm(action);
  // The window, and the form with it, may have gone during the action.
  if (!form_) return;
  drawing_ = true;
  // Drawn even if the form changed nothing: the user has already altered the control, and this
  // brings it back to the form's value when the two differ.
  DrawControl(id, form_->State());
  drawing_ = false;
}

LRESULT CALLBACK WinFormView::LogProc(HWND log, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR subclass, DWORD_PTR view) {
  if (message == WM_CONTEXTMENU) {
    reinterpret_cast<WinFormView*>(view)->OnLogContextMenu(lParam);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(log, LogProc, subclass);
  return DefSubclassProc(log, message, wParam, lParam);
}

void WinFormView::OnLogContextMenu(LPARAM at) {
  if (drawing_ || !form_) return;
  const std::optional<LogMenuCommand> chosen = TrackLogMenu(
      window_, controls_.Window(ControlId::redt_log), at, form_->LogMenu(), languageId_);
  if (chosen) CallForm([command = *chosen](MainForm& f) { f.LogMenuChosen(command); });
}

// ---- The form's state -> the controls ----------------------------------------

void WinFormView::Draw(const FormState& state) {
  const bool wasDrawing = drawing_;
  drawing_ = true;
  const FormChanges& changes = state.Changes();
  for (const ControlRow& row : ControlTable()) {
    if (changes.controls.test(Index(row.id))) DrawControl(row.id, state);
  }
  if (changes.controls.any()) {
    // A control held by one whose state changed follows it.
    for (const ControlRow& row : ControlTable()) DrawEnabled(row.id, state);
  }
  if (changes.caption) SetWindowTextW(window_, Wide(state.Caption()).c_str());
  if (changes.status) {
    HWND bar = controls_.Window(ControlId::StatusBar1);
    for (int panel = 1; panel < 4; ++panel) {
      SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(panel),
                   reinterpret_cast<LPARAM>(Wide(state.StatusPanel(panel)).c_str()));
    }
  }
  if (changes.progress) {
    HWND bar = controls_.Window(ControlId::cxProgressBar1);
    SendMessageW(bar, PBM_SETRANGE32, 0, state.ProgressMax());
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(state.ProgressPos()), 0);
    if (WindowText(bar) != state.ProgressText()) {
      SetWindowTextW(bar, Wide(state.ProgressText()).c_str());
    }
  }
  if (changes.log) DrawLog(state);
  if (changes.window) DrawWindow(state.Window());
  drawing_ = wasDrawing;
}

void WinFormView::DrawControl(ControlId id, const FormState& state) {
  const ControlRow& row = ControlRowOf(id);
  const ControlState& c = state[id];
  HWND w = controls_.Window(id);
  switch (row.kind) {
    case ControlKind::kPage:
      controls_.SetTabText(id, c.text);
      controls_.ShowTab(id, c.visible);
      DrawPages(state);
      return;
    case ControlKind::kPageControl:
      DrawPages(state);
      break;
    case ControlKind::kRadioGroup: {
      SetWindowTextW(w, Wide(c.text).c_str());
      controls_.SetRadioItems(id, c.items);
      const auto& items = controls_.RadioItems(id);
      const size_t stop = c.itemIndex > 0 ? static_cast<size_t>(c.itemIndex) : 0;
      for (size_t i = 0; i < items.size(); ++i) {
        const bool chosen = static_cast<int>(i) == c.itemIndex;
        SendMessageW(items[i], BM_SETCHECK, chosen ? BST_CHECKED : BST_UNCHECKED, 0);
        // The group's access key goes on to its tab stop, the chosen item: an
        // unchecked item given the focus from the keyboard reports a click.
        const LONG style = GetWindowLongW(items[i], GWL_STYLE);
        SetWindowLongW(items[i], GWL_STYLE, i == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
      }
      break;
    }
    case ControlKind::kGroupBox:
    case ControlKind::kLabel:
    case ControlKind::kPanel:
    case ControlKind::kButton:
      if (WindowText(w) != c.text) SetWindowTextW(w, Wide(c.text).c_str());
      break;
    case ControlKind::kCheckBox:
      if (WindowText(w) != c.text) SetWindowTextW(w, Wide(c.text).c_str());
      SendMessageW(w, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlKind::kEdit:
      SendMessageW(w, EM_SETLIMITTEXT, c.maxLength > 0 ? c.maxLength : 0, 0);
      // Setting the same text again would move the cursor of a person typing.
      if (WindowText(w) != c.text) SetWindowTextW(w, Wide(c.text).c_str());
      break;
    case ControlKind::kDropDown: {
      const int count = static_cast<int>(SendMessageW(w, CB_GETCOUNT, 0, 0));
      bool same = count == static_cast<int>(c.items.size());
      for (int i = 0; same && i < count; ++i) {
        std::wstring entry(static_cast<size_t>(SendMessageW(w, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        entry.resize(static_cast<size_t>(
            SendMessageW(w, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()))));
        same = FromWide(entry) == c.items[static_cast<size_t>(i)];
      }
      if (!same) {
        SendMessageW(w, CB_RESETCONTENT, 0, 0);
        for (const Text& item : c.items) {
          SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        }
      }
      if (SendMessageW(w, CB_GETCURSEL, 0, 0) != c.itemIndex) {
        SendMessageW(w, CB_SETCURSEL, static_cast<WPARAM>(c.itemIndex), 0);
      }
      break;
    }
    case ControlKind::kUpDown:
      SendMessageW(controls_.UpDownArrows(id), UDM_SETPOS32, 0, c.value);
      break;
    case ControlKind::kProgressBar:
      SendMessageW(w, PBM_SETRANGE32, 0, state.ProgressMax());
      SendMessageW(w, PBM_SETPOS, static_cast<WPARAM>(state.ProgressPos()), 0);
      break;
    case ControlKind::kPicture:
      if (pictures_[Index(id)].Set(c.image)) InvalidateRect(w, nullptr, FALSE);
      // An owner-drawn static draws no text: its text is the name that
      // MSAA and UI Automation read.
      if (WindowText(w) != c.name) SetWindowTextW(w, Wide(c.name).c_str());
      break;
    case ControlKind::kRichEdit:
    case ControlKind::kStatusBar:
      break;
  }
  DrawEnabled(id, state);
  SetShown(w, VisibleWithGroups(state, id));
}

void WinFormView::DrawEnabled(ControlId id, const FormState& state) {
  // Windows gives no mouse input to what a disabled window holds; the tab
  // control, kept enabled for the log, refuses another page in OnNotify.
  const BOOL enabled = WidgetEnabled(state, id) ? TRUE : FALSE;
  EnableWindow(controls_.Window(id), enabled);
  for (HWND item : controls_.RadioItems(id)) EnableWindow(item, enabled);
  if (HWND arrows = controls_.UpDownArrows(id)) EnableWindow(arrows, enabled);
}

void WinFormView::DrawPages(const FormState& state) {
  const int index = state[ControlId::PageControl1].itemIndex;
  const auto& pages = controls_.Pages();
  // An index outside the page list leaves the present page showing.
  if (index >= 0 && index < static_cast<int>(pages.size())) {
    controls_.SelectPage(pages[static_cast<size_t>(index)]);
  }
}

void WinFormView::DrawLog(const FormState& state) {
  HWND log = controls_.Window(ControlId::redt_log);
  // A new generation, or fewer lines than were drawn, means the log was begun again, so the
  // control is emptied and filled from the first line. Otherwise only the new lines are added:
  // with 40 drawn and 43 in the state, three are appended.
  if (state.LogGeneration() != logGeneration_ || state.Log().size() < logLinesDrawn_) {
    ClearLog(log);
    logGeneration_ = state.LogGeneration();
    logLinesDrawn_ = 0;
  }
  for (; logLinesDrawn_ < state.Log().size(); ++logLinesDrawn_) {
    const LogLine& line = state.Log()[logLinesDrawn_];
    AppendLogLine(log, line.text, line.error);
  }
}

// ---- The rest of the view -----------------------------------------------------

int WinFormView::ShowMessageBox(const MessageBoxRequest& request) {
  return ShowOwnedMessageBox(window_, request);
}

std::optional<std::string> WinFormView::ChooseFile(const FileDialogRequest& request) {
  return ChooseOwnedFile(window_, request);
}

void WinFormView::StartTimer(FormTimer timer, int intervalMs) {
  // SetTimer on a running timer's id starts its count afresh.
  SetTimer(window_, TimerId(timer), static_cast<UINT>(intervalMs), nullptr);
}

// A tick already posted may still arrive after this, as KillTimer does not remove it from the
// queue.
void WinFormView::StopTimer(FormTimer timer) { KillTimer(window_, TimerId(timer)); }

// PostMessage does not wait and may be called from any thread; RunPosted then runs on the window's
// own thread.
void WinFormView::Wake() { PostMessageW(window_, kWakeMessage, 0, 0); }

void WinFormView::PaintNow() {
  // The window's thread stays busy during a run; paint now, not later.
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void WinFormView::Close() {
  // The form asks from inside one of its handlers, having agreed to the
  // close: the window goes (and the form with it) once that handler returns.
  PostMessageW(window_, WM_CLOSE, 0, 0);
}

}  // namespace lumora::winshell
