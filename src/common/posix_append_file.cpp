#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/append_file.h"

namespace lumora {
namespace {

OpResult Failed(const std::string& action, const std::string& path, int error) {
  return OpResult::Failure("cannot " + action + " " + path + ": " + std::strerror(error));
}

}  // namespace

AppendFile::~AppendFile() { Close(); }

OpResult AppendFile::Open(const std::string& path) {
  Close();
  // O_NONBLOCK: a pipe with no reader fails at once instead of waiting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Failed("append to", path, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return Failed("append to", path, error);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  regular_ = S_ISREG(info.st_mode);
  wasEmpty_ = !regular_ || info.st_size == 0;
  endedMidLine_ = false;
  if (!wasEmpty_) {
    // O_WRONLY cannot read: a second, read-only look at the last byte.
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char last = '\n';
    if (reader >= 0) {
      if (::pread(reader, &last, 1, info.st_size - 1) != 1) last = '\n';
      ::close(reader);
    }
    endedMidLine_ = last != '\n';
  }
  handle_ = fd;
  path_ = path;
  return OpResult::Success();
}

OpResult AppendFile::Append(const std::string& record) {
  if (handle_ == kClosed) return OpResult::Failure("cannot append: no file is open");
  const int fd = static_cast<int>(handle_);
  ssize_t written = -1;
  do {
    written = ::write(fd, record.data(), record.size());
  } while (written < 0 && errno == EINTR);
  const int error = errno;
  if (written != static_cast<ssize_t>(record.size())) {
    if (written <= 0) return Failed("append to", path_, written < 0 ? error : ENOSPC);
    // A full disk writes part of it: take it back rather than leave half a
    // record for the next one to be joined to. The part ends where the
    // write left the offset, whatever others appended before it.
    const off_t end = regular_ ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (end < written || ::ftruncate(fd, end - written) != 0) endedMidLine_ = true;
    return Failed("append to", path_, ENOSPC);
  }
  if (!record.empty()) endedMidLine_ = record.back() != '\n';
  // A pipe or a terminal keeps nothing to flush.
  if (regular_ && ::fsync(fd) != 0) return Failed("flush", path_, errno);
  return OpResult::Success();
}

void AppendFile::Close() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
  handle_ = kClosed;
}

}  // namespace lumora
