#pragma once
// Files that tests write for the code under test to read, and read back
// after it wrote them; exact bytes both ways (no newline translation).
#include <string>

namespace lumora {

void WriteTestFile(const std::string& path, const std::string& bytes);
std::string ReadTestFile(const std::string& path);

}  // namespace lumora
