#include "form/chosen_paths.h"

#include <filesystem>
#include <system_error>

namespace lumora {

namespace fs = std::filesystem;

// Works for a file that does not exist yet: "." and ".." are resolved in the text alone, without
// following links.
std::string FullPath(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(path), ec);
  return ec ? path : full.lexically_normal().string();
}

// The path is made full first, because a bare name such as "basic.ini" has an empty parent path.
std::string FolderOf(const std::string& path) {
  return fs::path(FullPath(path)).parent_path().string();
}

std::string StartFolder(const std::string& lastUsed) {
  std::error_code ec;
  return !lastUsed.empty() && fs::is_directory(lastUsed, ec) ? lastUsed : std::string();
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace lumora
