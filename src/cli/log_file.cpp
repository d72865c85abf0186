/*
 * Appends time-stamped lines to a log file. Until Open has succeeded, Write returns without doing
 * anything. Write makes one head per call and holds the mutex over the whole text, so the lines of
 * one call stay together when several threads share the object.
 */
#include "cli/log_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "common/local_time.h"

namespace lumora {

OpResult LogFile::Open(const std::string& path) {
  // Cleared so that an error left from before this call is not given as the reason.
  errno = 0;
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  if (std::error_code ec; std::filesystem::is_directory(file, ec)) {
    return OpResult::Failure("cannot open log file " + path + ": it is a folder");
  }
  out_.open(file, std::ios::out | std::ios::app | std::ios::binary);
  if (!out_.is_open()) {
    const int error = errno;
    return OpResult::Failure("cannot open log file " + path + ": " +
                             (error != 0 ? std::strerror(error) : "unknown reason"));
  }
  return OpResult::Success();
}

void LogFile::Write(const std::string& kind, const std::string& port, const std::string& text) {
  if (!out_.is_open()) return;
  const std::string head = IsoLocalTime(std::chrono::system_clock::now()) + " " + kind + " " +
                           (port.empty() ? std::string() : port + ": ");
  std::lock_guard<std::mutex> lock(mutex_);
  // For "a\r\nb" end is 1, 2 and 4: "a" is written, the empty piece between the two is skipped,
  // then "b" is written.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    if (end > at) {
      const std::string line = head + text.substr(at, end - at) + '\n';
      out_.write(line.data(), static_cast<std::streamsize>(line.size()));
      out_.flush();
    }
    at = end + 1;
  }
}

}  // namespace lumora
