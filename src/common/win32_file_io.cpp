// Whole-file reading and safe writing with the Windows API. Paths are UTF-8.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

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

// Creates a new, unique, empty file beside path (CREATE_NEW, so no file of
// anyone else is ever opened).
HANDLE CreateTempBeside(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const std::string stem = FolderOf(path) + "\\." + BaseNameOf(path) + "." +
                           std::to_string(::GetCurrentProcessId()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = stem + std::to_string(counter.fetch_add(1)) + ".tmp";
    const HANDLE h = ::CreateFileW(Utf8ToWide(tempPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  ::SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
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
  if (fileSize > 0) data->reserve(static_cast<size_t>(fileSize));
  std::vector<char> chunk(64 * 1024);
  while (true) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr)) {
      const ReadOutcome outcome = FaultOfError(::GetLastError());
      data->clear();
      return outcome;
    }
    if (n == 0) break;
    data->append(chunk.data(), n);
  }
  return {};
}

bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string& err) {
  const auto fail = [&](DWORD error) {
    err = "cannot write file " + path + ": " + Win32ErrorText(error);
    return false;
  };
  if (path.empty() || IsSeparator(path.back())) return fail(ERROR_DIRECTORY);
  const std::wstring widePath = Utf8ToWide(path);
  const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return fail(ERROR_DIRECTORY);
  }

  std::string tempPath;
  FileHandle temp(CreateTempBeside(path, tempPath));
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
