#pragma once
#include <string>

namespace lumora {

// What a user without the right to open port can do: join the port's group
// (named when it can be found; usually dialout) and log in again.
std::string PermissionHint(const std::string& port);

}  // namespace lumora
