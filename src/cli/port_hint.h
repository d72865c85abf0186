#pragma once
#include <string>

namespace lumora {

// What the user can do about an open of port that failed with the system's
// error code systemError (errno, or a Windows error code on Windows): list
// the ports, close the program that holds it, or gain access to it
// (PortPermissionHint, which the window shows too). Empty when the error is
// not one a user can mend.
std::string OpenFailureHint(const std::string& port, int systemError);

}  // namespace lumora
