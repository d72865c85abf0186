#pragma once
// A text that a display sent back (its model name, any answer of its own),
// made safe to show on a terminal, in a message box or in a log. The display
// is outside the tool: its bytes may hold escape sequences that retitle or
// clear a terminal, line breaks that forge lines of a log, or megabytes on
// one line.
#include <cstddef>
#include <string>
#include <string_view>

namespace lumora {

// Characters of a shown display text before it is cut.
inline constexpr size_t kDisplayTextShownLength = 64;

// text with every byte outside the printable ASCII characters (20h..7Eh)
// written as \xHH (upper-case hex) and a backslash as \\, so that what is
// shown says which bytes came. When that is longer than maxLength
// characters, it is cut before the first byte that does not fit and
// "... (N more bytes)" says how many of text's bytes were left out.
std::string SafeDisplayText(std::string_view text, size_t maxLength = kDisplayTextShownLength);

// text (UTF-8 from a file someone else wrote: a profile, its names) with
// each control character written as \xHH for each of its bytes: the C0 ones,
// DEL and the C1 ones (C2 80..C2 9F in UTF-8), which a terminal takes for
// commands. Every other character, of any script, is kept as it is.
std::string ControlsEscaped(std::string_view text);

}  // namespace lumora
