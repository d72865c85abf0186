#pragma once
#include <string>

namespace lumora {

// "major.minor" of the build's version (build and patch numbers not shown).
std::string GetFileVersionText();
// The package's whole version, "major.minor.patch" (the project's VERSION).
std::string GetPackageVersionText();
// "Lumora v" + GetFileVersionText(): the window caption.
std::string ApplicationCaption();
inline constexpr const char* kApplicationTitle = "Lumora";

}  // namespace lumora
