#pragma once
// The settings the tool starts with, in the JSON form of a settings text.
#include "common/bytes.h"

namespace lumora {

// The built-in default settings text (490 characters).
Text GetDefaultSettings();

}  // namespace lumora
