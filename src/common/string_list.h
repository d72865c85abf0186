#pragma once
// Look-ups in lists of strings.
#include <string>
#include <vector>

namespace lumora {

// Index of the first element equal to s (byte for byte), or -1.
int IndexOfString(const std::vector<std::string>& list, const std::string& s);

}  // namespace lumora
