#pragma once
// Reads CSV text as RFC 4180 writes it (quoted fields, doubled quotes, line
// breaks inside quotes, CR LF or LF line ends), for tests that read back
// what the tool wrote. A malformed text (a quote inside an unquoted field,
// an unclosed quote) gives no rows at all.
#include <string>
#include <vector>

namespace lumora::testing {

std::vector<std::vector<std::string>> ReadCsv(const std::string& text);

}  // namespace lumora::testing
