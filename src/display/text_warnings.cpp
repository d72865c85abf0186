/*
 * Turns a text fit into at most two warnings, first the characters the code page lacks, then those
 * past the limit. TextChangeWarnings makes the fit with kMaxTextBytes, the same limit at which the
 * frame builders cut the text.
 */
#include "display/text_warnings.h"

#include "display/display_frames.h"

namespace lumora {

std::vector<std::string> TextChangeWarnings(const Text& text, int codePage,
                                            const std::string& codePageName) {
  return FitWarnings(FitText(text, codePage, kMaxTextBytes), codePageName);
}

std::vector<std::string> FitWarnings(const TextFit& fit, const std::string& codePageName) {
  std::vector<std::string> warnings;
  if (!fit.lacking.empty()) {
    warnings.push_back(codePageName + " lacks \"" + TextToUtf8(fit.lacking) +
                       "\": the display shows \"?\" instead");
  }
  if (!fit.cut.empty()) {
    warnings.push_back("the display takes " + std::to_string(kMaxTextBytes) + " characters: \"" +
                       TextToUtf8(fit.cut) + "\" was cut off");
  }
  return warnings;
}

}  // namespace lumora
