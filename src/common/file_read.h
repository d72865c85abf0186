#pragma once
// What the platform's file layer reports about reading a file that a person
// named; the wording of the reasons is shared (file_io.cpp).
#include <cstdint>
#include <string>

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

}  // namespace lumora
