#include "winshell/win_dialogs.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "common/message_box.h"

namespace lumora::winshell {

// The form's flags are the system's own values.
static_assert(MB_ICONQUESTION_YESNO_DEFAULT_NO == (MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2));
static_assert(MB_ICONQUESTION_YESNO == (MB_ICONQUESTION | MB_YESNO));

namespace {

// The system's Yes/No box has no Cancel button, so it ignores Escape (and
// closing it): taught here to take either as No.
LRESULT CALLBACK EscapeAnswersNo(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR /*data*/) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && !GetDlgItem(box, IDCANCEL)) {
    if (HWND no = GetDlgItem(box, IDNO)) {
      return DefSubclassProc(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                             reinterpret_cast<LPARAM>(no));
    }
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(box, EscapeAnswersNo, id);
  return DefSubclassProc(box, message, wParam, lParam);
}

thread_local HHOOK boxWatch = nullptr;

// The box is the first window activated once MessageBoxW is called.
LRESULT CALLBACK WatchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && boxWatch) {
    SetWindowSubclass(reinterpret_cast<HWND>(wParam), EscapeAnswersNo, 1, 0);
    UnhookWindowsHookEx(boxWatch);
    boxWatch = nullptr;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowOwnedMessageBox(HWND owner, const MessageBoxRequest& request) {
  // The form's flags and answers are the system's own MB_ and ID values.
  std::string text = request.text;
  if (!request.detail.empty()) text += "\n\n" + request.detail;
  if (AsksYesNo(request.flags) && !boxWatch) {
    boxWatch = SetWindowsHookExW(WH_CBT, WatchForTheBox, nullptr, GetCurrentThreadId());
  }
  const int answer =
      MessageBoxW(owner, Utf8ToWide(text).c_str(), Utf8ToWide(request.caption).c_str(),
                  static_cast<UINT>(request.flags));
  if (boxWatch) {
    UnhookWindowsHookEx(boxWatch);
    boxWatch = nullptr;
  }
  return answer;
}

std::wstring DialogFilter(const std::string& barFilter) {
  std::wstring filter = Utf8ToWide(barFilter);
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  // A part ends at its null and the list at an empty part: "Text|*.txt" becomes Text, null, *.txt,
  // null, null.
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

std::optional<std::string> ChooseOwnedFile(HWND owner, const FileDialogRequest& request) {
  const std::wstring filter = DialogFilter(request.filter);
  std::wstring folder = Utf8ToWide(request.folder);
  if (folder.empty()) {
    // The user's home folder.
    std::vector<wchar_t> profile(MAX_PATH);
    const DWORD length =
        GetEnvironmentVariableW(L"USERPROFILE", profile.data(), static_cast<DWORD>(profile.size()));
    // The call returns 0 for an unset variable and the needed size when the buffer is too small;
    // either way the folder stays empty and the system picks one.
    if (length > 0 && length < profile.size()) folder.assign(profile.data(), length);
  }
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring offered = Utf8ToWide(request.fileName);
  // The strict comparison leaves at least one zero of the buffer as terminator; a longer name is
  // not offered.
  if (request.save && offered.size() < file.size()) {
    std::copy(offered.begin(), offered.end(), file.begin());
  }
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  BOOL chosen = FALSE;
  if (request.save) {
    if (request.confirmOverwrite) dialog.Flags |= OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileNameW(&dialog);
  } else {
    dialog.Flags |= OFN_FILEMUSTEXIST;
    chosen = GetOpenFileNameW(&dialog);
  }
  // Cancelling and a failed dialog both end here.
  if (!chosen) return std::nullopt;
  return WideToUtf8(file.data());
}

}  // namespace lumora::winshell
