#pragma once
// Helpers shared by the fuzz targets.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/bytes.h"

namespace lumora::fuzz {

// A broken property is a finding like a crash: the fuzzer stops and keeps the input.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

inline Bytes AsBytes(const uint8_t* data, size_t size) {
  return Bytes(reinterpret_cast<const char*>(data), size);
}

// One scratch file for the process, for the loaders that read a path; removed
// at exit.
class ScratchFile {
 public:
  ScratchFile() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/lumora-fuzz-XXXXXX";
    const int fd = ::mkstemp(path_.data());
    Check(fd >= 0, "scratch file created");
    ::close(fd);
  }
  ~ScratchFile() { ::unlink(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Replaces the file's contents with data and returns its path.
  const std::string& Write(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    Check(f != nullptr, "scratch file opened");
    Check(size == 0 || std::fwrite(data, 1, size, f) == size, "scratch file written");
    std::fclose(f);
    return path_;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace lumora::fuzz
