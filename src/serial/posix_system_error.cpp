#include "serial/posix_system_error.h"

#include <cstring>

namespace lumora {

namespace {

// strerror_r comes in two forms; each overload takes one of them.
[[maybe_unused]] std::string FromStrerror(const char* gnuResult, const char*) { return gnuResult; }
[[maybe_unused]] std::string FromStrerror(int xsiResult, const char* buffer) {
  return xsiResult == 0 ? buffer : "Unknown error";
}

}  // namespace

SystemError ErrnoError(int code) {
  char buffer[256] = {};
  return {code, FromStrerror(::strerror_r(code, buffer, sizeof buffer), buffer)};
}

}  // namespace lumora
