/*
 * Runs a Windows program as a child process and works its window from outside, as a user would.
 * The constructor starts the program and waits for its main window; later calls find controls
 * below that window by id and send them messages, with a time limit on each answer. Text that the
 * system carries between processes is read straight into local buffers, while tab, status bar and
 * rich edit messages go through memory allocated in the program. Clicks that open a box are
 * posted, because a sent one would not return until the box closed; the caller then waits for the
 * box and answers it. The destructor ends a program that still runs.
 */
#include "window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <richedit.h>

#include <cwctype>
#include <thread>
#include <vector>

#include "winshell/win_control_ids.h"

namespace lumora::winetest {
namespace {

using winshell::ControlWindowId;

constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr UINT kAnswerWithinMs = 15000;
// The ids of the text in a message box and of the file name in a file dialog
// (a combo box in the Explorer-style dialog, an edit in older ones).
constexpr int kBoxTextId = 0xFFFF;
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

// Windows ignores case in the names of environment variables, so "Path" and "PATH" must be one
// key. The same order gives the block its sorting.
struct NoCaseLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  }
};

// This process's environment with env's entries added or replaced, as the
// sorted block CreateProcessW takes.
std::wstring EnvironmentBlock(const std::map<std::wstring, std::wstring>& env) {
  std::map<std::wstring, std::wstring, NoCaseLess> all;
  wchar_t* strings = GetEnvironmentStringsW();
  // The strings lie one after another, each with its own null, and an empty string ends them; the
  // + 1 steps over the null.
  for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    // Entries such as "=C:=C:\..." start with their "=".
    const size_t equals = text.find(L'=', 1);
    // With "=C:=C:\work" the search from 1 finds the second "=" at 3, which gives the name "=C:"
    // and the value "C:\work".
    if (equals != std::wstring::npos) all[text.substr(0, equals)] = text.substr(equals + 1);
  }
  FreeEnvironmentStringsW(strings);
  // A name that differs only in case replaces the value but keeps the inherited spelling, since
  // the key is already in the map.
  for (const auto& [name, value] : env) all[name] = value;
  std::wstring block;
  for (const auto& [name, value] : all) block += name + L"=" + value + L'\0';
  // Each entry has brought its own null; this further one ends the block.
  block += L'\0';
  return block;
}

// The search terms and the result travel together through the LPARAM of EnumWindows. A null owner
// matches windows with any owner or none.
struct FoundWindow {
  DWORD processId;
  const wchar_t* className;
  HWND owner;
  HWND found;
};

// Returning TRUE goes on to the next window and FALSE stops, so the first match wins. Hidden
// windows do not match, which lets callers poll until a window is really shown.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* want = reinterpret_cast<FoundWindow*>(param);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != want->processId || wcscmp(name, want->className) != 0 ||
      !IsWindowVisible(window) || (want->owner && GetWindow(window, GW_OWNER) != want->owner)) {
    return TRUE;
  }
  want->found = window;
  return FALSE;
}

HWND FindTopLevel(DWORD processId, const wchar_t* className, HWND owner) {
  FoundWindow want{processId, className, owner, nullptr};
  // The return value is no use here: EnumWindows also returns FALSE when the callback stops it on
  // a match. Only the found field tells.
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&want));
  return want.found;
}

struct FoundChild {
  int id;
  HWND found;
};

BOOL CALLBACK MatchChild(HWND window, LPARAM param) {
  auto* want = reinterpret_cast<FoundChild*>(param);
  if (GetDlgCtrlID(window) != want->id) return TRUE;
  want->found = window;
  return FALSE;
}

// EnumChildWindows goes down through nested children too, so a control on a page inside the main
// window is found; GetDlgItem would see direct children only.
HWND FindChild(HWND parent, int id) {
  FoundChild want{id, nullptr};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&want));
  return want.found;
}

// Memory in another process, for the messages whose pointers the system does
// not carry across.
class RemoteMemory {
 public:
  // The process handle is borrowed and must stay open for as long as this object lives, as the
  // destructor frees through it. Callers check Ok() before using an address, because the
  // allocation can fail.
  RemoteMemory(HANDLE process, size_t size)
      : process_(process),
        base_(static_cast<char*>(
            VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~RemoteMemory() {
    if (base_) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool Ok() const { return base_ != nullptr; }
  char* At(size_t offset) const { return base_ + offset; }
  void Write(size_t offset, const void* data, size_t size) const {
    WriteProcessMemory(process_, base_ + offset, data, size, nullptr);
  }
  void Read(size_t offset, void* data, size_t size) const {
    ReadProcessMemory(process_, base_ + offset, data, size, nullptr);
  }
  // The buffer starts as zeros, so a read that fails gives an empty text. Without a null among the
  // characters, all of them are returned.
  std::wstring ReadText(size_t offset, size_t chars) const {
    std::wstring text(chars, L'\0');
    Read(offset, text.data(), chars * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
  }

 private:
  HANDLE process_;
  char* base_;
};

// A hung program costs a test at most the time limit for each message rather than blocking it for
// good. On failure the result is 0 and the caller carries on, so one hang may record several
// failures.
LRESULT SendOrFail(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerWithinMs,
                           &result)) {
    ADD_FAILURE() << "the window did not answer message 0x" << std::hex << message;
  }
  return static_cast<LRESULT>(result);
}

// The system copies the text of WM_GETTEXT between processes, so a local buffer works here. The
// buffer has room for the null, which the returned count leaves out.
std::wstring WindowText(HWND window) {
  const auto length = static_cast<size_t>(SendOrFail(window, WM_GETTEXTLENGTH));
  std::wstring text(length + 1, L'\0');
  const auto copied = static_cast<size_t>(
      SendOrFail(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(std::min(copied, length));
  return text;
}

}  // namespace

// The condition is tested before the clock, so it is tried at least once even with a timeout of
// zero, and once more after the last sleep.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

WindowDriver::WindowDriver(const std::wstring& program,
                           const std::map<std::wstring, std::wstring>& env) {
  // A program left holding this process's output would keep the test's
  // pipes open after the test: its streams go to NUL.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  // CreateProcessW may write to its command line, so it needs a buffer of its own. The quotes keep
  // a path with spaces together as one argument.
  std::wstring commandLine = L"\"" + program + L"\"";
  std::wstring environment = EnvironmentBlock(env);
  const BOOL started =
      CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process_);
  // The child has inherited its own copy of the handle, so closing this one does not affect its
  // streams.
  CloseHandle(nul);
  if (!started) {
    ADD_FAILURE() << "cannot start the window's program, error " << GetLastError();
    return;
  }
  // The wait also ends when the program exits, so a crash at the start is reported at once and not
  // after the full minute.
  WaitUntil(
      [this] {
        main_ = FindTopLevel(process_.dwProcessId, winshell::kMainWindowClass, nullptr);
        return main_ != nullptr || !Running();
      },
      std::chrono::seconds(60));
  if (!main_) ADD_FAILURE() << "the main window did not come";
}

WindowDriver::~WindowDriver() {
  if (!process_.hProcess) return;
  if (Running()) {
    TerminateProcess(process_.hProcess, 1);
    // TerminateProcess only asks for the end; waiting for it ensures that the program has gone
    // before the next test starts.
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool WindowDriver::Running() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool WindowDriver::WaitForExit(std::chrono::milliseconds timeout) {
  return WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) ==
         WAIT_OBJECT_0;
}

LRESULT WindowDriver::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendOrFail(window, message, wParam, lParam);
}

// ---- Controls -----------------------------------------------------------------

HWND WindowDriver::Control(ControlId id) const {
  // A missing control is recorded as a failure and null is returned, so the caller's next call
  // still runs with a null handle.
  HWND found = FindChild(main_, ControlWindowId(id));
  if (!found) ADD_FAILURE() << "no window with the id of control row " << Index(id);
  return found;
}

HWND WindowDriver::RadioItem(ControlId group, int item) const {
  // Unlike Control, this returns null without recording a failure; ClickRadioItem makes its own
  // check.
  return FindChild(main_, winshell::RadioItemWindowId(group, item));
}

bool WindowDriver::Enabled(ControlId id) const { return IsWindowEnabled(Control(id)) != FALSE; }

// IsWindowVisible also looks at the parents, so a control inside a hidden parent counts as not
// visible.
bool WindowDriver::Visible(ControlId id) const { return IsWindowVisible(Control(id)) != FALSE; }

// Send returns only when the program has handled the click, so its effects can be checked straight
// afterwards. A click that opens a modal box would run into the time limit here and needs
// ClickOpeningBox.
void WindowDriver::Click(ControlId id) { Send(Control(id), BM_CLICK); }

void WindowDriver::ClickOpeningBox(ControlId id) { PostMessageW(Control(id), BM_CLICK, 0, 0); }

void WindowDriver::ClickRadioItem(ControlId group, int item) {
  HWND button = RadioItem(group, item);
  ASSERT_NE(button, nullptr) << "no item " << item << " in radio group row " << Index(group);
  Send(button, BM_CLICK);
}

void WindowDriver::Choose(ControlId id, int index) {
  HWND list = Control(id);
  Send(list, CB_SETCURSEL, static_cast<WPARAM>(index));
  // CB_SETCURSEL tells nobody; a pick from the list tells the parent.
  Send(GetParent(list), WM_COMMAND, MAKEWPARAM(ControlWindowId(id), CBN_SELCHANGE),
       reinterpret_cast<LPARAM>(list));
}

// Compares whole texts, case included, and returns the first matching index, or -1 when there is
// none.
int WindowDriver::FindEntry(ControlId id, const std::wstring& text) const {
  HWND list = Control(id);
  const int count = static_cast<int>(Send(list, CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    std::wstring entry(static_cast<size_t>(Send(list, CB_GETLBTEXTLEN, i)) + 1, L'\0');
    entry.resize(
        static_cast<size_t>(Send(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()))));
    if (entry == text) return i;
  }
  return -1;
}

// CB_GETCURSEL answers -1 when no entry is chosen.
int WindowDriver::ChosenEntry(ControlId id) const {
  return static_cast<int>(Send(Control(id), CB_GETCURSEL));
}

void WindowDriver::Type(ControlId id, const std::wstring& text) {
  // An edit tells its parent of the change, as it does for each key typed.
  Send(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring WindowDriver::Text(ControlId id) const { return WindowText(Control(id)); }

// ---- Pages, status bar, progress, log -----------------------------------------

int WindowDriver::TabCount() const {
  return static_cast<int>(Send(Control(ControlId::PageControl1), TCM_GETITEMCOUNT));
}

std::wstring WindowDriver::TabText(int tab) const {
  constexpr size_t kChars = 256;
  // One block holds the TCITEMW and, right behind it, the text. The structure contains a pointer,
  // so its layout fits only if this process and the program are both 32-bit or both 64-bit.
  RemoteMemory memory(process_.hProcess, sizeof(TCITEMW) + kChars * sizeof(wchar_t));
  if (!memory.Ok()) return L"(no memory in the window's process)";
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  // The address must be valid in the program, as the tab control writes through it there; it must
  // not be dereferenced here.
  item.pszText = reinterpret_cast<wchar_t*>(memory.At(sizeof(TCITEMW)));
  item.cchTextMax = kChars;
  memory.Write(0, &item, sizeof(item));
  Send(Control(ControlId::PageControl1), TCM_GETITEMW, static_cast<WPARAM>(tab),
       reinterpret_cast<LPARAM>(memory.At(0)));
  return memory.ReadText(sizeof(TCITEMW), kChars);
}

void WindowDriver::ChooseTab(int tab) {
  // In a tab control without the button style this changes the page and notifies the parent, which
  // TCM_SETCURSEL would not do.
  Send(Control(ControlId::PageControl1), TCM_SETCURFOCUS, static_cast<WPARAM>(tab));
}

void WindowDriver::ClickTab(int tab) {
  HWND tabs = Control(ControlId::PageControl1);
  RemoteMemory memory(process_.hProcess, sizeof(RECT));
  if (!memory.Ok()) return;
  Send(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(memory.At(0)));
  RECT rect{};
  memory.Read(0, &rect, sizeof(rect));
  // The rectangle is in the tab control's client coordinates, as the mouse messages need. Edges at
  // 2 and 62 give a click at 32.
  const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  Send(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Send(tabs, WM_LBUTTONUP, 0, at);
}

std::wstring WindowDriver::StatusPanel(int panel) const {
  HWND bar = Control(ControlId::StatusBar1);
  // The low word is the length and the high word the way the text is drawn; unmasked, a drawing
  // style would make the buffer far too large.
  const size_t chars = LOWORD(Send(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel))) + 1;
  RemoteMemory memory(process_.hProcess, chars * sizeof(wchar_t));
  if (!memory.Ok()) return L"(no memory in the window's process)";
  Send(bar, SB_GETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(memory.At(0)));
  return memory.ReadText(0, chars);
}

int WindowDriver::ProgressPosition() const {
  return static_cast<int>(Send(Control(ControlId::cxProgressBar1), PBM_GETPOS));
}

std::wstring WindowDriver::Log() const {
  HWND log = Control(ControlId::redt_log);
  const size_t chars = static_cast<size_t>(Send(log, WM_GETTEXTLENGTH)) + 1;
  // EM_GETTEXTEX lies above WM_USER, so the system does not translate its pointers; both the
  // request and the text buffer have to be in the program's memory.
  RemoteMemory memory(process_.hProcess, sizeof(GETTEXTEX) + chars * sizeof(wchar_t));
  if (!memory.Ok()) return L"(no memory in the window's process)";
  GETTEXTEX request{};
  // This size is in bytes and includes the null, unlike the character count from WM_GETTEXTLENGTH.
  request.cb = static_cast<DWORD>(chars * sizeof(wchar_t));
  request.flags = GT_DEFAULT;
  request.codepage = 1200;  // UTF-16
  memory.Write(0, &request, sizeof(request));
  Send(log, EM_GETTEXTEX, reinterpret_cast<WPARAM>(memory.At(0)),
       reinterpret_cast<LPARAM>(memory.At(sizeof(GETTEXTEX))));
  return memory.ReadText(sizeof(GETTEXTEX), chars);
}

std::wstring WindowDriver::Caption() const { return WindowText(main_); }

// ---- Boxes and file dialogs ---------------------------------------------------

HWND WindowDriver::WaitForBox(std::chrono::milliseconds timeout) const {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        // "#32770" is the system's dialog class, shared by message boxes and file dialogs. Asking
        // for the main window as owner leaves out dialogs that belong to another window.
        box = FindTopLevel(process_.dwProcessId, L"#32770", main_);
        return box != nullptr;
      },
      timeout);
  return box;
}

std::wstring WindowDriver::BoxText(HWND box) {
  HWND text = GetDlgItem(box, kBoxTextId);
  return text ? WindowText(text) : std::wstring();
}

void WindowDriver::Answer(HWND box, int button) {
  HWND pressed = GetDlgItem(box, button);
  ASSERT_NE(pressed, nullptr) << "the box has no button " << button;
  // Posted, since handling the button may open the next box, and a sent click would wait for that
  // one too. The wait below accepts a hidden box as closed.
  PostMessageW(pressed, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); }))
      << "the box did not close";
}

// Returns false when no dialog comes, when it has no name field, or when it stays open after OK,
// for instance because it does not accept the path.
bool WindowDriver::ChooseFileInDialog(const std::wstring& path) {
  HWND dialog = WaitForBox();
  if (!dialog) return false;
  HWND name = nullptr;
  // The dialog fills itself after it shows.
  WaitUntil([&] {
    name = GetDlgItem(dialog, kFileNameCombo);
    if (!name) name = GetDlgItem(dialog, kFileNameEdit);
    return name != nullptr && IsWindowVisible(name) && GetDlgItem(dialog, IDOK) != nullptr;
  });
  if (!name) return false;
  Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  return WaitUntil([dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

HWND WindowDriver::OpenLogMenu() {
  HWND log = Control(ControlId::redt_log);
  // The position -1, -1 is what a menu request from the keyboard carries, so the mouse position
  // plays no part. It is posted because a popup menu runs its own loop until it closes.
  PostMessageW(log, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(log), MAKELPARAM(-1, -1));
  HWND menu = nullptr;
  WaitUntil([&] {
    // "#32768" is the system's class for popup menus; the search accepts any owner and relies on
    // the process id.
    menu = FindTopLevel(process_.dwProcessId, L"#32768", nullptr);
    return menu != nullptr;
  });
  return menu;
}

void WindowDriver::ChooseLastMenuItem(HWND menu) {
  // From no item chosen, Up goes to the last one; the menu's loop takes the
  // keys from its thread's queue.
  PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);
  // Nothing here waits for the command to run, so a caller has to wait for its effect.
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace lumora::winetest
