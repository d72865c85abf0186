#pragma once
// A file kept open for appending records to it, such as one line of a
// ledger per unit: each record goes out with one write at the file's end
// and is then on the disk (fsync, FlushFileBuffers) before Append returns,
// so that a crash, a pulled cable or another program appending to the same
// file never leaves part of a record, nor two mixed in one line.
#include <cstdint>
#include <string>

#include "common/op_result.h"

namespace lumora {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens path for appending, creating it when missing (for this user, as
  // any new file). Fails with "cannot append to PATH: REASON" when it cannot
  // be opened for writing (a folder, no such folder, permission denied, a
  // pipe no one reads). A pipe or a device is written to without a flush.
  OpResult Open(const std::string& path);
  bool IsOpen() const { return handle_ != kClosed; }
  // The file held nothing when it was opened.
  bool WasEmpty() const { return wasEmpty_; }
  // The file's last byte is not a line break (as found at the open, then
  // as the last record ended): a line cut off before, which the next
  // record must not be joined to.
  bool EndedMidLine() const { return endedMidLine_; }

  // Writes record at the file's end and flushes it to the disk. A write
  // that the system cuts short (a full disk) is taken back on POSIX, so the
  // file ends as before; on Windows the failure is reported.
  OpResult Append(const std::string& record);

  void Close();

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t handle_ = kClosed;  // a descriptor, or a HANDLE on Windows
  std::string path_;
  bool regular_ = true;  // a file on a disk, not a pipe or a device
  bool wasEmpty_ = true;
  bool endedMidLine_ = false;
};

}  // namespace lumora
