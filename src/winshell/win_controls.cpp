#include "winshell/win_controls.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

#include "form/keyboard_order.h"
#include "form/window_texts.h"
#include "winshell/win_control_ids.h"
#include "winshell/win_dpi.h"
#include "winshell/win_layout.h"
#include "winshell/win_log.h"

namespace lumora::winshell {
namespace {

// Wide and FromWide copy unit by unit, which keeps surrogate pairs intact only while both types
// are 16 bits wide.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

// A drop-down list's window is as high as the list it opens.
constexpr int kDropDownListHeight = 300;

// What CreateWindowExW needs to know of a kind of control; CreateControl adds WS_CHILD and
// WS_VISIBLE, so they do not belong in style.
struct ControlClass {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassOf(const ControlRow& row) {
  constexpr DWORD kTab = WS_TABSTOP;
  switch (row.kind) {
    case ControlKind::kGroupBox:
    case ControlKind::kRadioGroup:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::kLabel:
      // One line, centred in its height; a note wraps from the top. A label
      // with an access key shows its mark as an underline; the others show
      // '&' as it stands.
      return {L"STATIC",
              static_cast<DWORD>(SS_LEFT | (AccessKeyOf(row.id) ? 0 : SS_NOPREFIX) |
                                 (row.look == ControlLook::kNote ? 0 : SS_CENTERIMAGE)),
              0};
    case ControlKind::kPanel:
      return {L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_PATHELLIPSIS | SS_SUNKEN, 0};
    case ControlKind::kDropDown:
      // The lists draw their entries themselves: an entry's note (the port
      // list's "lumora-sim") goes after it in the open list.
      return {L"COMBOBOX",
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | kTab, 0};
    case ControlKind::kEdit:
      return {L"EDIT", ES_AUTOHSCROLL | kTab | (row.start.readOnly ? ES_READONLY : 0),
              WS_EX_CLIENTEDGE};
    case ControlKind::kUpDown:
      return {L"EDIT", ES_AUTOHSCROLL | ES_NUMBER | kTab, WS_EX_CLIENTEDGE};
    case ControlKind::kCheckBox:
      // Not an automatic check box: the form decides the mark, Draw shows it.
      return {L"BUTTON", BS_CHECKBOX | kTab, 0};
    case ControlKind::kButton:
      return {L"BUTTON", BS_PUSHBUTTON | kTab, 0};
    case ControlKind::kRichEdit:
      return {L"RICHEDIT50W",
              // No horizontal scrolling: long lines wrap at the log's width.
              ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_DISABLENOSCROLL | WS_VSCROLL | kTab,
              WS_EX_CLIENTEDGE};
    case ControlKind::kPageControl:
      return {WC_TABCONTROLW, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | kTab, WS_EX_CONTROLPARENT};
    case ControlKind::kPage:
      return {kPageWindowClass, 0, WS_EX_CONTROLPARENT};
    case ControlKind::kStatusBar:
      return {STATUSCLASSNAMEW, 0, 0};
    case ControlKind::kProgressBar:
      return {PROGRESS_CLASSW, PBS_SMOOTH, 0};
    case ControlKind::kPicture:
      // The window draws the form's picture into it (WM_DRAWITEM).
      return {L"STATIC", SS_OWNERDRAW, 0};
  }
  return {L"STATIC", 0, 0};
}

// For a child window the menu argument of CreateWindowExW carries its id. Going through INT_PTR
// widens the int to pointer size first.
HMENU IdAsMenu(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// A page hands its controls' notifications to the main window, where the
// form's events are reported.
LRESULT CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Controls notify their direct parent, so without this the main window would hear nothing
      // from controls on a page. The result goes back as well, because the colour messages return
      // a brush.
      return SendMessageW(GetAncestor(page, GA_ROOT), message, wParam, lParam);
    default:
      return DefWindowProcW(page, message, wParam, lParam);
  }
}

// The progress bar writes its window text across itself (the run's time
// left), which the system's bar does not.
LRESULT CALLBACK ProgressTextProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == WM_SETTEXT) {
    const LRESULT set = DefSubclassProc(bar, message, wParam, lParam);
    InvalidateRect(bar, nullptr, TRUE);
    return set;
  }
  if (message != WM_PAINT) return DefSubclassProc(bar, message, wParam, lParam);
  const LRESULT painted = DefSubclassProc(bar, message, wParam, lParam);
  const std::wstring text = WideWindowText(bar);
  if (text.empty()) return painted;
  HDC dc = GetDC(bar);
  RECT area;
  GetClientRect(bar, &area);
  const HGDIOBJ font =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, font);
  ReleaseDC(bar, dc);
  return painted;
}

void RegisterPageClass(HINSTANCE instance) {
  WNDCLASSEXW page{};
  // The class stays registered for the whole process, so a second call finds it and leaves it
  // alone.
  if (GetClassInfoExW(instance, kPageWindowClass, &page)) return;
  page.cbSize = sizeof(page);
  page.lpfnWndProc = PageProc;
  page.hInstance = instance;
  page.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  page.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  page.lpszClassName = kPageWindowClass;
  RegisterClassExW(&page);
}

}  // namespace

std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }
Text FromWide(const std::wstring& text) { return Text(text.begin(), text.end()); }

std::wstring WideWindowText(HWND window) {
  // One unit more for the terminating zero that GetWindowTextW writes. The reported length can be
  // larger than the text, so the count actually copied sets the final size: for "COM3" the buffer
  // has at least 5 units and the result 4.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

Text WindowText(HWND window) { return FromWide(WideWindowText(window)); }

// Only the fonts are released here; Windows destroys the child windows together with their parent.
WinControls::~WinControls() {
  if (messageFont_) DeleteObject(messageFont_);
  if (largerFont_) DeleteObject(largerFont_);
}

void WinControls::Create(HWND main, HINSTANCE instance, int dpi, bool chinese) {
  main_ = main;
  chinese_ = chinese;
  instance_ = instance;
  RegisterPageClass(instance);
  LoadLibraryW(L"msftedit.dll");
  // Made in the form's window order, which Windows takes as the order Tab
  // walks and a label's access key passes on by (and containers come before
  // what they hold).
  for (ControlId id : WindowOrder())
    windows_[Index(id)] = CreateControl(ControlRowOf(id), instance);
  for (ControlId page : PageControlPages()) pages_.push_back(page);
  for (ControlId page : pages_) ShowTab(page, ControlRowOf(page).start.visible);
  Layout(dpi);
}

// Pages are always children of the tab control; other rows follow their container, with
// kWindowArea standing for the main window itself.
HWND WinControls::ParentOf(const ControlRow& row) const {
  if (row.kind == ControlKind::kPage) return Window(ControlId::PageControl1);
  const ControlId container = ContainerOf(row);
  return container == kWindowArea ? main_ : Window(container);
}

HWND WinControls::CreateControl(const ControlRow& row, HINSTANCE instance) {
  const ControlClass kind = ClassOf(row);
  const bool shown = row.start.visible && row.kind != ControlKind::kPage;
  const DWORD style = WS_CHILD | kind.style | (shown ? WS_VISIBLE : 0);
  HWND window = CreateWindowExW(kind.exStyle, kind.className, L"", style, 0, 0, 0, 0, ParentOf(row),
                                IdAsMenu(ControlWindowId(row.id)), instance, nullptr);
  if (row.kind == ControlKind::kUpDown) {
    upDownArrows_[Index(row.id)] = CreateWindowExW(
        0, UPDOWN_CLASSW, L"",
        WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
        0, 0, 0, 0, ParentOf(row), IdAsMenu(UpDownArrowsWindowId(row.id)), instance, nullptr);
    SendMessageW(upDownArrows_[Index(row.id)], UDM_SETRANGE32, row.start.minimum,
                 row.start.maximum);
  }
  if (row.kind == ControlKind::kProgressBar) SetWindowSubclass(window, ProgressTextProc, 1, 0);
  if (row.kind == ControlKind::kRichEdit) {
    // Lines wrap at the log's width (a target line width of 0).
    SendMessageW(window, EM_SETTARGETDEVICE, 0, 0);
  }
  return window;
}

void WinControls::MakeFonts(int dpi) {
  LOGFONTW message = MessageFontAt(dpi);
  if (chinese_) {
    // The message font of Chinese Windows, named here because Wine and older
    // systems link no Chinese glyphs into a Latin face; where it is missing
    // the character set picks a Chinese face.
    lstrcpynW(message.lfFaceName, L"Microsoft YaHei UI", LF_FACESIZE);
    message.lfCharSet = GB2312_CHARSET;
  }
  // Copied after the Chinese settings, so both fonts share face and character set. The product is
  // formed before the division, as 15 / 14 alone would be 1: a height of -14 becomes -15, and -28
  // becomes -30.
  LOGFONTW larger = message;
  // btn_Exit's font is a step larger than the rest (15 pixels to 14).
  larger.lfHeight = message.lfHeight * 15 / 14;
  // Controls keep the handle they were last given, so a caller must hand the new fonts out after
  // this, as Layout does.
  if (messageFont_) DeleteObject(messageFont_);
  if (largerFont_) DeleteObject(largerFont_);
  messageFont_ = CreateFontIndirectW(&message);
  largerFont_ = CreateFontIndirectW(&larger);
}

// Fonts go out to all controls before any is placed, because a tab control's font sets the height
// of its tabs and so the area left for the pages. dpi_ is stored first, since the placing methods
// scale by it.
void WinControls::Layout(int dpi) {
  dpi_ = dpi;
  MakeFonts(dpi);
  for (const ControlRow& row : ControlTable()) {
    HWND window = Window(row.id);
    HFONT font = row.look == ControlLook::kLargerFont ? largerFont_ : messageFont_;
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (HWND item : radioItems_[Index(row.id)]) {
      SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont_), FALSE);
    }
    // The rich edit also received WM_SETFONT above, so the log's font has to be set after it.
    if (row.kind == ControlKind::kRichEdit) SetLogFont(window);
  }
  for (const ControlRow& row : ControlTable()) PlaceControl(row);
  InvalidateRect(main_, nullptr, TRUE);
}

// SWP_NOZORDER matters: the z-order is also the Tab order, which SetRadioItems arranges.
void WinControls::PlaceWindow(HWND window, const ControlRect& rect96) const {
  const ControlRect r = ScaleRect(rect96, dpi_);
  SetWindowPos(window, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinControls::PlaceControl(const ControlRow& row) {
  HWND window = Window(row.id);
  switch (row.kind) {
    // A page fills what the tabs leave free. That area is read in real pixels from the tab
    // control, so it is not scaled again, and the tab control must already have its new size.
    case ControlKind::kPage: {
      RECT area;
      HWND tabs = Window(ControlId::PageControl1);
      GetClientRect(tabs, &area);
      TabCtrl_AdjustRect(tabs, FALSE, &area);
      SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
    case ControlKind::kStatusBar:
    case ControlKind::kProgressBar:
      // The progress bar lies over a status panel, so PlaceStatusBar places both and the progress
      // bar's own row does nothing.
      if (row.kind == ControlKind::kStatusBar) PlaceStatusBar();
      return;
    case ControlKind::kDropDown: {
      ControlRect rect = RectInContainer(row);
      PlaceWindow(window, {rect.x, rect.y, rect.width, rect.height + kDropDownListHeight});
      // The closed list as high as its row: the selection field's height
      // leaves room for the frame.
      SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   Scale(rect.height, dpi_) - 2 * GetSystemMetrics(SM_CYEDGE) - 2);
      // Index 0 sets the height of the rows in the open list, one and a half times the font
      // height: a font of -14 gives rows of 21 pixels.
      SendMessageW(window, CB_SETITEMHEIGHT, 0, MulDiv(-MessageFontAt(dpi_).lfHeight, 3, 2));
      return;
    }
    case ControlKind::kUpDown:
      PlaceWindow(window, RectInContainer(row));
      // The arrows take their room from the edit's right end again.
      SendMessageW(UpDownArrows(row.id), UDM_SETBUDDY, reinterpret_cast<WPARAM>(window), 0);
      return;
    case ControlKind::kRadioGroup:
      PlaceWindow(window, RectInContainer(row));
      PlaceRadioItems(row.id);
      return;
    default:
      PlaceWindow(window, RectInContainer(row));
      return;
  }
}

void WinControls::PlaceStatusBar() {
  HWND bar = Window(ControlId::StatusBar1);
  std::array<int, kStatusPanelWidths.size()> edges{};
  int right = 0;
  for (size_t panel = 0; panel < edges.size(); ++panel) {
    // SB_SETPARTS wants right edges, not widths: widths of 200 and 100 give 200 and 300. The
    // running sum is scaled rather than each width, so rounding does not add up.
    right += kStatusPanelWidths[panel];
    edges[panel] = Scale(right, dpi_);
  }
  SendMessageW(bar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  SendMessageW(bar, SB_SETMINHEIGHT, Scale(kStatusBarHeight, dpi_), 0);
  // The bar places itself at the bottom of the client area.
  SendMessageW(bar, WM_SIZE, 0, 0);
  RECT panel0;
  SendMessageW(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&panel0));
  // Comes last because the panel's rectangle is final only after the new parts, the minimum height
  // and WM_SIZE have taken effect.
  SetWindowPos(Window(ControlId::cxProgressBar1), nullptr, panel0.left, panel0.top,
               panel0.right - panel0.left - 2, panel0.bottom - panel0.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinControls::SetRadioItems(ControlId group, const std::vector<Text>& items) {
  std::vector<HWND>& buttons = radioItems_[Index(group)];
  bool same = buttons.size() == items.size();
  // Testing same first stops the loop before it indexes buttons when the two sizes differ.
  for (size_t i = 0; same && i < items.size(); ++i) {
    same = WindowText(buttons[i]) == items[i];
  }
  // An unchanged list keeps its buttons, and with them the focus and the mark.
  if (same) return;
  for (HWND button : buttons) DestroyWindow(button);
  buttons.clear();
  // The items become siblings of the group box, not children, so their clicks reach the page or
  // main window instead of ending in the box.
  HWND group_window = Window(group);
  HWND after = group_window;
  // Only the first item has WS_GROUP and WS_TABSTOP: Tab stops at the group once, and the arrow
  // keys move within it.
  for (size_t i = 0; i < items.size(); ++i) {
    // Not automatic radio buttons: the form decides the choice, Draw shows it.
    const DWORD style =
        WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    HWND button = CreateWindowExW(
        0, L"BUTTON", Wide(items[i]).c_str(), style, 0, 0, 0, 0, GetParent(group_window),
        IdAsMenu(RadioItemWindowId(group, static_cast<int>(i))), instance_, nullptr);
    // Layout gives fonts only to buttons that exist when it runs, so new ones get theirs here.
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont_), FALSE);
    // Tab and arrow keys go through the items right after their group.
    SetWindowPos(button, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = button;
    buttons.push_back(button);
  }
  // The buttons were created with no size and stay invisible until this places them.
  PlaceRadioItems(group);
}

// Shared by Layout and SetRadioItems. Each rectangle depends on the item count as well as the
// index, so a change in number moves the whole group; an empty group does nothing.
void WinControls::PlaceRadioItems(ControlId group) {
  const std::vector<HWND>& buttons = radioItems_[Index(group)];
  const int count = static_cast<int>(buttons.size());
  for (int i = 0; i < count; ++i) {
    PlaceWindow(buttons[static_cast<size_t>(i)], RadioItemRect(ControlRowOf(group), i, count));
  }
}

// ---- Pages ------------------------------------------------------------------

int WinControls::TabOfPage(ControlId page) const {
  // The position in tabs_ is the tab's index in the control; -1 means that the page has no tab
  // now.
  const auto at = std::find(tabs_.begin(), tabs_.end(), page);
  return at == tabs_.end() ? -1 : static_cast<int>(at - tabs_.begin());
}

ControlId WinControls::PageOfTab(int tab) const {
  // An index of -1, which the tab control reports when nothing is selected, gives kWindowArea, as
  // does one past the end.
  return tab >= 0 && tab < static_cast<int>(tabs_.size()) ? tabs_[static_cast<size_t>(tab)]
                                                          : kWindowArea;
}

void WinControls::ShowTab(ControlId page, bool shown) {
  HWND tabs = Window(ControlId::PageControl1);
  const int tab = TabOfPage(page);
  // Repeated calls stop here, so a page never gets two tabs and a missing tab is never deleted.
  if (shown == (tab >= 0)) return;
  if (!shown) {
    TabCtrl_DeleteItem(tabs, tab);
    tabs_.erase(tabs_.begin() + tab);
    // Removing a tab shows no other page; that takes a call to SelectPage.
    ShowWindow(Window(page), SW_HIDE);
    return;
  }
  // The tabs keep the pages' order.
  int at = 0;
  // Counts the shown pages that come before this one. With pages A, B, C and tabs for A and C,
  // showing B counts A alone, so B goes in at 1, between them.
  for (ControlId other : pages_) {
    if (other == page) break;
    if (TabOfPage(other) >= 0) ++at;
  }
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  std::wstring text = WideWindowText(Window(page));
  item.pszText = text.data();
  TabCtrl_InsertItem(tabs, at, &item);
  // Inserted at the same index as in the control, which keeps TabOfPage and PageOfTab correct.
  tabs_.insert(tabs_.begin() + at, page);
}

void WinControls::SetTabText(ControlId page, const Text& text) {
  // The page window keeps its caption, for a tab added later.
  SetWindowTextW(Window(page), Wide(text).c_str());
  const int tab = TabOfPage(page);
  if (tab < 0) return;
  std::wstring wide = Wide(text);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = wide.data();
  TabCtrl_SetItem(Window(ControlId::PageControl1), tab, &item);
}

void WinControls::SelectPage(ControlId page) {
  const int tab = TabOfPage(page);
  HWND tabs = Window(ControlId::PageControl1);
  // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the page windows have to be switched by the loop
  // below.
  if (tab >= 0 && TabCtrl_GetCurSel(tabs) != tab) TabCtrl_SetCurSel(tabs, tab);
  for (ControlId other : pages_) {
    // For a page without a tab the condition is false throughout: all pages are hidden and the
    // selected tab stays as it was.
    ShowWindow(Window(other), other == page && tab >= 0 ? SW_SHOW : SW_HIDE);
  }
}

}  // namespace lumora::winshell
