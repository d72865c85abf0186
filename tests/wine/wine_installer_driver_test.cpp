// The installer's pages clicked through from outside as a person does it:
// the first page's choice of who the install is for, the folder that choice
// proposes, the install, and Close. A test of test_wine_window_driver, run by
// wine_window_test.cpp, which checks where the install went and removes it:
//   LUMORA_SETUP_EXE      the installer
//   LUMORA_INSTALL_FOR    the text of the first page's choice to click
//   LUMORA_EXPECT_FOLDER  the folder that the directory page then proposes
#include <gtest/gtest.h>

#include <string>

#include "common/win32_api_text.h"
#include "window_driver.h"

namespace lumora::winetest {
namespace {

// The installer's buttons below its pages, and the directory page's edit.
constexpr int kNextButton = 1;
constexpr int kFolderEdit = 1019;

std::wstring SetupEnv(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

// WM_GETTEXT, which the system carries across processes (GetWindowText
// reads only captions of another process's windows).
std::wstring TextOfWindow(HWND window) {
  wchar_t text[512] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 10000, &ignored);
  return text;
}

struct SetupWindowSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchSetupWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<SetupWindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

struct SetupChildSearch {
  int id;             // or 0: any id
  std::wstring text;  // or empty: any text
  HWND found;
};

BOOL CALLBACK MatchSetupChild(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<SetupChildSearch*>(param);
  if (search->id != 0 && GetDlgCtrlID(window) != search->id) return TRUE;
  if (!search->text.empty() && TextOfWindow(window) != search->text) return TRUE;
  if (!IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// A visible control anywhere under top (the pages are dialogs inside it).
HWND SetupChild(HWND top, int id, const std::wstring& text = {}) {
  SetupChildSearch search{id, text, nullptr};
  EnumChildWindows(top, MatchSetupChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The installer's process, ended however the test ends.
struct SetupProcess {
  PROCESS_INFORMATION info{};
  ~SetupProcess() {
    if (!info.hProcess) return;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
};

TEST(Installer, FirstPageChoosesWhoItIsForAndTheFolderFollows) {
  const std::wstring setup = SetupEnv(L"LUMORA_SETUP_EXE");
  const std::wstring choice = SetupEnv(L"LUMORA_INSTALL_FOR");
  const std::wstring folder = SetupEnv(L"LUMORA_EXPECT_FOLDER");
  ASSERT_FALSE(setup.empty() || choice.empty() || folder.empty());

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  SetupProcess setupProcess;
  PROCESS_INFORMATION& process = setupProcess.info;
  std::wstring commandLine = L"\"" + setup + L"\"";
  ASSERT_TRUE(CreateProcessW(setup.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process))
      << "cannot start the installer, error " << GetLastError();
  HWND top = nullptr;
  HWND radio = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        SetupWindowSearch search{process.dwProcessId, nullptr};
        EnumWindows(MatchSetupWindow, reinterpret_cast<LPARAM>(&search));
        top = search.found;
        radio = top ? SetupChild(top, 0, choice) : nullptr;
        return radio != nullptr;
      },
      std::chrono::seconds(60)))
      << "no choice reading " << WideToUtf8(choice);
  SendMessageW(radio, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(radio, BM_GETCHECK, 0, 0), BST_CHECKED);

  PostMessageW(GetDlgItem(top, kNextButton), BM_CLICK, 0, 0);
  HWND edit = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    edit = SetupChild(top, kFolderEdit);
    return edit != nullptr && !TextOfWindow(edit).empty();
  })) << "the directory page did not come";
  EXPECT_EQ(WideToUtf8(TextOfWindow(edit)), WideToUtf8(folder));

  // Install; the same button closes the installer when the files are in.
  PostMessageW(GetDlgItem(top, kNextButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return GetFileAttributesW((folder + L"\\uninstall.exe").c_str()) !=
                   INVALID_FILE_ATTRIBUTES &&
               IsWindowEnabled(GetDlgItem(top, kNextButton)) &&
               SetupChild(top, kFolderEdit) == nullptr;
      },
      std::chrono::seconds(60)))
      << "the install did not end";
  PostMessageW(GetDlgItem(top, kNextButton), BM_CLICK, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace lumora::winetest
