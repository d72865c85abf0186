/*
 * Forms the version texts from the build's version macros.
 */
#include "common/version.h"

#include "lumora_version.h"

namespace lumora {

std::string GetFileVersionText() {
  return std::to_string(LUMORA_VERSION_MAJOR) + "." + std::to_string(LUMORA_VERSION_MINOR);
}

std::string GetPackageVersionText() { return LUMORA_VERSION_STRING; }

std::string ApplicationCaption() {
  // Starting from a std::string makes + join texts, as kApplicationTitle is a char pointer.
  return std::string(kApplicationTitle) + " v" + GetFileVersionText();
}

}  // namespace lumora
