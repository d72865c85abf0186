/*
 * Linear search and joining over string vectors; neither changes its input.
 */
#include "common/string_list.h"

namespace lumora {

int IndexOfString(const std::vector<std::string>& list, const std::string& s) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == s) return static_cast<int>(i);
  }
  return -1;
}

std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    // The separator precedes every element but the first, so one element gets none.
    if (i > 0) out += separator;
    out += list[i];
  }
  return out;
}

}  // namespace lumora
