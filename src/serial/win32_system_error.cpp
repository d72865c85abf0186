/*
 * Pairs a Win32 error code with its message text; codes from 80000000h up become negative ints.
 */
#include "serial/win32_system_error.h"

namespace lumora {

SystemError Win32Error(DWORD code) { return {static_cast<int>(code), Win32ErrorText(code)}; }

}  // namespace lumora
