#pragma once
// The entries of the window's lists, from the catalogue tables, trimmed, in
// table order.
#include <cstdint>
#include <vector>

#include "common/bytes.h"

namespace lumora {

std::vector<Text> BaudRateNames();
std::vector<Text> CommandModeNames();
std::vector<Text> CodePageNames();
// In the window's language (Chinese for 2052).
std::vector<Text> InterCharNames(uint32_t languageId);
// The 93 flash catalogue items; entry i is row i + 1.
std::vector<Text> DownloadItemNames();

}  // namespace lumora
