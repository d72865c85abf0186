#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "common/file_io.h"
#include "common/file_read.h"

namespace lumora {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// The folder part of path ("." when it has none), where the temporary file goes
// so that the final rename stays within one file system.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const Bytes& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The longest file name the folder takes, in bytes.
size_t NameMaxOf(const std::string& folder) {
  const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 255;
}

// Creates a new, unique, empty file beside path (O_EXCL, so no file of anyone
// else is ever opened) and returns its descriptor, or -1 with errno set. The
// temporary name starts with as much of the file's own name as the folder's
// name limit leaves room for: a name near the limit is valid, its temporary
// name must be too.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  const std::string base = BaseNameOf(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix =
        "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
    const size_t room = NameMaxOf(folder) - std::min(NameMaxOf(folder), suffix.size() + 1);
    tempPath = folder + "/." + base.substr(0, room) + suffix;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file path names once its symbolic links are followed, as an editor
// saves through a link: the link stays and its target gets the new content
// (a link to a file not there yet creates that file). False with errno set
// when a link cannot be read or the links go round in a circle.
bool FollowLinks(const std::string& path, std::string& target) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit (ELOOP)
  target = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    // Not there (or a folder not there): the new file goes where path says.
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string to(link.data(), static_cast<size_t>(n));
    target = to.front() == '/' ? to : FolderOf(target) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

ReadOutcome FaultOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {ReadFault::kNotFound, "", 0};
    case EISDIR:
      return {ReadFault::kIsFolder, "", 0};
    case EACCES:
    case EPERM:
      return {ReadFault::kNoPermission, "", 0};
    default:
      return {ReadFault::kSystem, SystemReason(error), 0};
  }
}

}  // namespace

// O_NONBLOCK keeps a named pipe from hanging the open; a device such as
// /dev/zero is refused, as it would never end.
ReadOutcome ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, Bytes* data) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FaultOfErrno(errno);
  ReadOutcome outcome;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    outcome = FaultOfErrno(errno);
  } else if (S_ISDIR(st.st_mode)) {
    outcome.fault = ReadFault::kIsFolder;
  } else if (!S_ISREG(st.st_mode)) {
    outcome.fault = ReadFault::kNotRegular;
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    outcome.fault = ReadFault::kTooLarge;
    outcome.size = static_cast<std::uintmax_t>(st.st_size);
  }
  if (outcome.fault == ReadFault::kNone && data != nullptr) {
    int error = 0;
    const auto readSome = [fd, &error](char* buffer, size_t size) -> int64_t {
      for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) return n;
        if (errno != EINTR) {
          error = errno;
          return -1;
        }
      }
    };
    if (!ReadWholeFile(readSome, static_cast<std::uintmax_t>(st.st_size), *data)) {
      outcome = FaultOfErrno(error);
    }
  }
  ::close(fd);
  return outcome;
}

bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string& err) {
  const auto failWith = [&](const std::string& reason) {
    err = WriteFailureText(path, reason);
    return false;
  };
  const auto fail = [&](int error) { return failWith(SystemReason(error)); };
  if (path.empty() || path.back() == '/') return fail(EISDIR);
  std::string file;
  if (!FollowLinks(path, file)) return fail(errno);
  struct stat target {};
  const bool replacing = ::stat(file.c_str(), &target) == 0;
  if (replacing && S_ISDIR(target.st_mode)) return fail(EISDIR);
  // The rename would replace a file that its owner made read-only, or that
  // this user may not change, as long as the folder may be written; root may
  // write any file, so the mode itself is asked as well.
  if (replacing && (target.st_mode & 0222) == 0) return failWith(kReadOnlyFileReason);
  if (replacing && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);

  std::string tempPath;
  const int fd = CreateTempBeside(file, tempPath);
  if (fd < 0) return fail(errno);

  const auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    return fail(error);
  };
  // The new file keeps the mode of the one it replaces; a first file gets the
  // usual mode under the umask, which open() applied.
  if (replacing && ::fchmod(fd, target.st_mode & 07777) != 0) return abandon(errno);
  if (!WriteAll(fd, data)) return abandon(errno);
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    return fail(error);
  }
  if (::rename(tempPath.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    return fail(error);
  }
  // Make the rename itself survive a power cut; the data is already safe, so a
  // folder that cannot be synced is no failure.
  const int dirFd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  err = "OK";
  return true;
}

}  // namespace lumora
