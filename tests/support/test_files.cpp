/*
 * Writes and reads whole files in binary mode, without reporting failures.
 */
#include "test_files.h"

#include <fstream>
#include <iterator>

namespace lumora {

void WriteTestFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as empty.
std::string ReadTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace lumora
