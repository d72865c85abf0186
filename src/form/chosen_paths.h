#pragma once
// Paths a person chose in a file dialog, as the form keeps them.
#include <cstdint>
#include <string>

namespace lumora {

// The full path of a chosen file (as given when it cannot be made full).
std::string FullPath(const std::string& path);
// The folder that holds a chosen file.
std::string FolderOf(const std::string& path);
// The folder a file dialog starts in: lastUsed while it exists, else ""
// (the toolkit then starts in the user's home folder, never the program's own
// folder, where a person's files do not belong).
std::string StartFolder(const std::string& lastUsed);
bool FileExists(const std::string& path);
// The last component of path: "basic.ini".
std::string FileNameOf(const std::string& path);

}  // namespace lumora
