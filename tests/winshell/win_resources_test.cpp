// lumora.exe's resources, linked into this test program as into the window's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32_api_text.h"
#include "lumora_version.h"

namespace {

// Looks up one string in the record's 040904B0 table. The pointer it gets back points into record,
// so the text is copied into the returned string. A missing or empty entry gives an empty string,
// which fails the caller's comparison instead of reading a null pointer.
std::wstring VersionString(const std::vector<char>& record, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(record.data(), path.c_str(), &value, &length) || length == 0) return L"";
  return static_cast<const wchar_t*>(value);
}

TEST(WinResourcesTest, TheVersionRecordNamesTheProductAndTheBuildsVersion) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
  // A size of zero means the program has no version record to read, so the test stops here.
  ASSERT_GT(size, 0u);
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, record.data()));
  EXPECT_EQ(VersionString(record, L"ProductName"), L"Lumora");
  EXPECT_EQ(VersionString(record, L"FileVersion"), lumora::Utf8ToWide(LUMORA_VERSION_STRING));
}

TEST(WinResourcesTest, TheIconLoadsAtTheSizesWindowsAsksFor) {
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size,
                             LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    // GetIconInfo creates both bitmaps for the caller, so they are deleted separately from the
    // icon, which was loaded without LR_SHARED and needs its own DestroyIcon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
  }
}

}  // namespace
