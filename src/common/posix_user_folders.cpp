/*
 * Finds the user's home and state folders by trying sources in order of preference; an empty HOME
 * counts as unset, and a relative XDG_STATE_HOME is passed over.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "common/user_folders.h"

namespace lumora {

std::string UserHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string UserStateFolder() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
    return std::string(xdg) + "/lumora";
  }
  return UserHomeFolder() + "/.local/state/lumora";
}

}  // namespace lumora
