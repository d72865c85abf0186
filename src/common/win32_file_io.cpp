// Whole-file reading and safe writing with the Windows API. Paths are UTF-8.
#include <algorithm>
#include <atomic>
#include <string>

#include "common/file_io.h"
#include "common/file_read.h"
#include "common/win32_api_text.h"

namespace lumora {

namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  bool Close() {
    if (!ok()) return true;
    const bool closed = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder part of path ("." when it has none), where the temporary file goes
// so that the final move stays within one volume.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(HANDLE h, const Bytes& data) {
  size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, data.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// The longest name of a folder entry on the usual file systems (NTFS, FAT
// with long names), in UTF-16 units.
constexpr size_t kNameMax = 255;

// As much of name as fits in room UTF-16 units, never splitting a character.
std::string NameCutTo(const std::string& name, size_t room) {
  std::wstring wide = Utf8ToWide(name);
  if (wide.size() <= room) return name;
  wide.resize(room);
  if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  return WideToUtf8(wide);
}

// Creates a new, unique, empty file beside path (CREATE_NEW, so no file of
// anyone else is ever opened). The temporary name starts with as much of the
// file's own name as the name limit leaves room for, so a valid name near the
// limit gets a valid temporary name too.
HANDLE CreateTempBeside(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = "." + std::to_string(::GetCurrentProcessId()) + "." +
                               std::to_string(counter.fetch_add(1)) + ".tmp";
    tempPath =
        FolderOf(path) + "\\." + NameCutTo(BaseNameOf(path), kNameMax - suffix.size() - 1) + suffix;
    const HANDLE h = ::CreateFileW(Utf8ToWide(tempPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  ::SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// The file a symbolic link (or another name-surrogate reparse point) leads to,
// so that a save writes through the link as an editor does. A link whose
// target is missing is refused with the system's reason: Windows gives no
// plain way to read where it points.
bool FollowLink(const std::string& path, std::string& target, DWORD& error) {
  target = path;
  const DWORD attributes = ::GetFileAttributesW(Utf8ToWide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return true;
  }
  FileHandle file(::CreateFileW(Utf8ToWide(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.ok()) {
    error = ::GetLastError();
    return false;
  }
  std::wstring finalPath(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(file.get(), finalPath.data(),
                                        static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
  if (n >= finalPath.size()) {
    finalPath.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(file.get(), finalPath.data(),
                                    static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
  }
  if (n == 0 || n >= finalPath.size()) {
    error = ::GetLastError();
    return false;
  }
  finalPath.resize(n);
  target = WideToUtf8(finalPath);
  return true;
}

ReadOutcome FaultOfError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return {ReadFault::kNotFound, "", 0};
    case ERROR_DIRECTORY:
      return {ReadFault::kIsFolder, "", 0};
    case ERROR_ACCESS_DENIED:
      return {ReadFault::kNoPermission, "", 0};
    default:
      return {ReadFault::kSystem, Win32ErrorText(error), 0};
  }
}

}  // namespace

// Read access only, sharing with writers: a file marked read-only or open in
// another program must read like any other. Only disk files are read (a
// device or a pipe might never end). A folder is told apart before the open,
// which would refuse it as "access denied".
ReadOutcome ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, Bytes* data) {
  const std::wstring widePath = Utf8ToWide(path);
  const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return {ReadFault::kIsFolder, "", 0};
  }
  FileHandle file(::CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return FaultOfError(::GetLastError());
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return {ReadFault::kNotRegular, "", 0};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return FaultOfError(::GetLastError());
  const auto fileSize = static_cast<std::uintmax_t>(size.QuadPart);
  if (fileSize > maxBytes) return {ReadFault::kTooLarge, "", fileSize};
  if (data == nullptr) return {};
  DWORD error = 0;
  const auto readSome = [&file, &error](char* buffer, size_t size) -> int64_t {
    DWORD n = 0;
    if (::ReadFile(file.get(), buffer, static_cast<DWORD>(size), &n, nullptr)) return n;
    error = ::GetLastError();
    return -1;
  };
  if (!ReadWholeFile(readSome, fileSize, *data)) return FaultOfError(error);
  return {};
}

bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string& err) {
  const auto failWith = [&](const std::string& reason) {
    err = WriteFailureText(path, reason);
    return false;
  };
  const auto fail = [&](DWORD error) { return failWith(Win32ErrorText(error)); };
  if (path.empty() || IsSeparator(path.back())) return fail(ERROR_DIRECTORY);
  std::string file;
  DWORD linkError = 0;
  if (!FollowLink(path, file, linkError)) return fail(linkError);
  const std::wstring widePath = Utf8ToWide(file);
  const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return fail(ERROR_DIRECTORY);
  }
  // Said before anything is written: the move would refuse it only as
  // "Access is denied".
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return failWith(kReadOnlyFileReason);
  }

  std::string tempPath;
  FileHandle temp(CreateTempBeside(file, tempPath));
  if (!temp.ok()) return fail(::GetLastError());
  const std::wstring wideTemp = Utf8ToWide(tempPath);
  const auto abandon = [&](DWORD error) {
    temp.Close();
    ::DeleteFileW(wideTemp.c_str());
    return fail(error);
  };
  if (!WriteAll(temp.get(), data) || !::FlushFileBuffers(temp.get())) {
    return abandon(::GetLastError());
  }
  if (!temp.Close()) return abandon(::GetLastError());
  if (!::MoveFileExW(wideTemp.c_str(), widePath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return abandon(::GetLastError());
  }
  err = "OK";
  return true;
}

}  // namespace lumora
