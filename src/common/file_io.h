#pragma once
// Whole-file reading and safe whole-file writing.
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "common/file_read.h"

namespace lumora {

inline constexpr std::uintmax_t kNoFileSizeLimit = UINTMAX_MAX;

// The whole file, opened for reading only; empty when it cannot be opened or read.
Bytes ReadFileBytes(const std::string& path);

// Reads the whole of a file that a person named. On failure data is empty and
// reason says why, worded to follow "cannot read FILE: ": "no such file", "is a
// folder", "permission denied", "too large: N bytes, at most M", "not a
// regular file" (a device or a pipe), or the system's own text.
bool ReadUserFile(const std::string& path, std::uintmax_t maxBytes, Bytes& data,
                  std::string& reason);
// The reason a person is shown for outcome ("" when the file was read).
std::string ReadProblemText(const ReadOutcome& outcome, std::uintmax_t maxBytes);
// The same reason without reading the file: "" when it can be opened for
// reading and holds at most maxBytes.
std::string FileReadProblem(const std::string& path, std::uintmax_t maxBytes = kNoFileSizeLimit);
// Writes to a temporary file beside path and renames it over path, so a failed
// write never loses the file that was there. A symbolic link is written
// through: its target gets the content and the link stays. A file that is
// read-only (or that this user may not write) is refused ("the file is
// read-only"), not replaced. On failure err names the action, the file and
// the reason.
bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string& err);

}  // namespace lumora
