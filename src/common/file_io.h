#pragma once
// Whole-file reading and safe whole-file writing.
#include <string>

#include "common/bytes.h"

namespace lumora {

// The whole file, opened for reading only; empty when it cannot be opened or read.
Bytes ReadFileBytes(const std::string& path);
// Writes to a temporary file beside path and renames it over path, so a failed
// write never loses the file that was there. On failure err names the action,
// the file and the system's reason.
bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string& err);

}  // namespace lumora
