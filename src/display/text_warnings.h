#pragma once
// What the display will not show of a test text as typed: characters its code
// page lacks (they go out as "?") and characters past the display's 40.
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/text_fit.h"

namespace lumora {

// One line per kind of change, naming the characters concerned (UTF-8);
// empty when the text goes out as typed. codePage is the Windows code page,
// codePageName the name the user gave it.
std::vector<std::string> TextChangeWarnings(const Text& text, int codePage,
                                            const std::string& codePageName);

// The same lines for a fit already made (the window's preview has one).
std::vector<std::string> FitWarnings(const TextFit& fit, const std::string& codePageName);

}  // namespace lumora
