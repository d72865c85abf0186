#pragma once
// What the platform's file layer reports about reading a file that a person
// named, and the texts of a failed write; the wording is shared (file_io.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace lumora {

enum class ReadFault {
  kNone,
  kNotFound,
  kIsFolder,
  kNoPermission,
  kNotRegular,
  kTooLarge,
  kSystem
};

struct ReadOutcome {
  ReadFault fault = ReadFault::kNone;
  std::string systemText;   // for kSystem: the system's own reason
  std::uintmax_t size = 0;  // for kTooLarge
};

// The one place where reading a file meets the operating system: opens path
// for reading only (a file marked read-only reads like any other), accepts a
// regular file of at most maxBytes and, when data is given, reads it whole
// (left empty on any failure: a half-read file must not pass for the whole).
ReadOutcome ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, Bytes* data);

// What WriteFileAtomic says when it fails: "cannot write file PATH: REASON".
std::string WriteFailureText(const std::string& path, const std::string& reason);
// The reason for a file that its owner made read-only, or that this user may
// not change: it is refused, not replaced.
inline constexpr const char* kReadOnlyFileReason = "the file is read-only";

// The whole-file read of both platforms' ReadRegularFile: appends to data,
// in pieces of 64 KiB, what readSome(buffer, size) gives until it gives 0.
// A negative count is a failure (the platform's code keeps its reason), after
// which data is left empty. expectedSize reserves the room.
template <typename ReadSome>
bool ReadWholeFile(ReadSome readSome, std::uintmax_t expectedSize, Bytes& data) {
  if (expectedSize > 0) data.reserve(static_cast<size_t>(expectedSize));
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const int64_t n = readSome(chunk.data(), chunk.size());
    if (n < 0) {
      data.clear();
      return false;
    }
    if (n == 0) return true;
    data.append(chunk.data(), static_cast<size_t>(n));
  }
}

}  // namespace lumora
