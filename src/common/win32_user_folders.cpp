#include <cstdlib>

#include "common/user_folders.h"

namespace lumora {

std::string UserHomeFolder() {
  const char* profile = std::getenv("USERPROFILE");
  return profile && *profile ? profile : ".";
}

std::string UserStateFolder() {
  const char* local = std::getenv("LOCALAPPDATA");
  return (local && *local ? std::string(local) : UserHomeFolder()) + "\\Lumora";
}

}  // namespace lumora
