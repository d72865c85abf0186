// The platform-independent half of file reading: the reasons a person is
// shown. The system calls live in posix_file_io.cpp and win32_file_io.cpp.
#include "common/file_io.h"

#include "common/file_read.h"

namespace lumora {

std::string ReadProblemText(const ReadOutcome& outcome, std::uintmax_t maxBytes) {
  switch (outcome.fault) {
    case ReadFault::kNone:
      return "";
    case ReadFault::kNotFound:
      return "no such file";
    case ReadFault::kIsFolder:
      return "is a folder";
    case ReadFault::kNoPermission:
      return "permission denied";
    case ReadFault::kNotRegular:
      return "not a regular file";
    case ReadFault::kTooLarge:
      return "too large: " + std::to_string(outcome.size) + " bytes, at most " +
             std::to_string(maxBytes);
    case ReadFault::kSystem:
      break;
  }
  return outcome.systemText;
}

std::string WriteFailureText(const std::string& path, const std::string& reason) {
  return "cannot write file " + path + ": " + reason;
}

// The outcome is dropped, so a failed read and an empty file look the same; ReadUserFile tells
// them apart.
Bytes ReadFileBytes(const std::string& path) {
  Bytes data;
  ReadRegularFile(path, kNoFileSizeLimit, &data);
  return data;
}

bool ReadUserFile(const std::string& path, std::uintmax_t maxBytes, Bytes& data,
                  std::string& reason) {
  data.clear();
  const ReadOutcome outcome = ReadRegularFile(path, maxBytes, &data);
  reason = ReadProblemText(outcome, maxBytes);
  return outcome.fault == ReadFault::kNone;
}

std::string FileReadProblem(const std::string& path, std::uintmax_t maxBytes) {
  return ReadProblemText(ReadRegularFile(path, maxBytes, nullptr), maxBytes);
}

}  // namespace lumora
