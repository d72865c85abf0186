/*
 * Gives Windows' default system language identifier, widened to 32 bits.
 */
#include <windows.h>

#include "common/language.h"

namespace lumora {

uint32_t SystemLanguageId() { return ::GetSystemDefaultLangID(); }

}  // namespace lumora
