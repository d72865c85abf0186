#pragma once
// Look-ups in lists of strings, and lists joined for messages.
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// Index of the first element equal to s (byte for byte), or -1.
int IndexOfString(const std::vector<std::string>& list, const std::string& s);

// The elements in order with separator between them: "a, b, c".
std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator = ", ");

}  // namespace lumora
