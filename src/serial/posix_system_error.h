#pragma once
// The POSIX backend's one mapping from errno to the system's reason.
#include "serial/serial_backend.h"

namespace lumora {

// code with the system's text for it ("Input/output error").
SystemError ErrnoError(int code);

}  // namespace lumora
