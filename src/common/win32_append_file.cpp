#include "common/append_file.h"
#include "common/win32_api_text.h"

namespace lumora {
namespace {

OpResult Failed(const std::string& action, const std::string& path, DWORD error) {
  return OpResult::Failure("cannot " + action + " " + path + ": " + Win32ErrorText(error));
}

HANDLE HandleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

AppendFile::~AppendFile() { Close(); }

OpResult AppendFile::Open(const std::string& path) {
  Close();
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end,
  // also when another program appends to the file at the same time.
  const HANDLE file = CreateFileW(
      Utf8ToWide(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed("append to", path, GetLastError());
  regular_ = GetFileType(file) == FILE_TYPE_DISK;
  LARGE_INTEGER size{};
  if (regular_ && !GetFileSizeEx(file, &size)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    return Failed("append to", path, error);
  }
  wasEmpty_ = size.QuadPart == 0;
  endedMidLine_ = false;
  if (!wasEmpty_) {
    OVERLAPPED at{};
    const ULONGLONG lastByte = static_cast<ULONGLONG>(size.QuadPart - 1);
    at.Offset = static_cast<DWORD>(lastByte & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(lastByte >> 32);
    char last = '\n';
    DWORD read = 0;
    if (!ReadFile(file, &last, 1, &read, &at) || read != 1) last = '\n';
    endedMidLine_ = last != '\n';
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  path_ = path;
  return OpResult::Success();
}

OpResult AppendFile::Append(const std::string& record) {
  if (handle_ == kClosed) return OpResult::Failure("cannot append: no file is open");
  const HANDLE file = HandleOf(handle_);
  DWORD written = 0;
  if (!WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) ||
      written != record.size()) {
    return Failed("append to", path_, GetLastError());
  }
  if (!record.empty()) endedMidLine_ = record.back() != '\n';
  // A pipe or a console keeps nothing to flush.
  if (regular_ && !FlushFileBuffers(file)) return Failed("flush", path_, GetLastError());
  return OpResult::Success();
}

void AppendFile::Close() {
  if (handle_ != kClosed) CloseHandle(HandleOf(handle_));
  handle_ = kClosed;
}

}  // namespace lumora
