/*
 * Keeps one process-wide table of signs per code page and converts text to and from display bytes
 * through it. Each conversion takes its page's signs as a copy under the mutex, builds a look-up
 * table from them and then works without the lock. With no signs for the page, the plain code page
 * conversion does all the work.
 */
#include "common/signs_in_force.h"

#include <mutex>

#include "common/codepage.h"

namespace lumora {

namespace {

std::mutex gSignsMutex;
SignsByCodePage gSigns;

// in with each unit that substitutes names turned into its substitute; the
// runs between them go through convert whole, so that a character of two
// units or two bytes is converted as it always is.
template <typename Out, typename In, typename Unit, typename Convert>
Out Substituted(const In& in, const std::map<typename In::value_type, Unit>& substitutes,
                const Convert& convert) {
  Out out;
  In run;
  for (const auto unit : in) {
    const auto substitute = substitutes.find(unit);
    if (substitute == substitutes.end()) {
      run += unit;
      continue;
    }
    // With u'₽' mapped to FF, "a₽b" converts "a", adds FF, then converts "b". The check avoids
    // converting an empty run when a sign comes first or follows another.
    if (!run.empty()) out += convert(run);
    run.clear();
    out += substitute->second;
  }
  if (!run.empty()) out += convert(run);
  return out;
}

}  // namespace

void SetSignsInForce(SignsByCodePage signs) {
  const std::lock_guard<std::mutex> lock(gSignsMutex);
  gSigns = std::move(signs);
}

SignsByCodePage AllSignsInForce() {
  const std::lock_guard<std::mutex> lock(gSignsMutex);
  return gSigns;
}

PageSigns SignsInForce(int codePage) {
  const std::lock_guard<std::mutex> lock(gSignsMutex);
  const auto found = gSigns.find(codePage);
  return found == gSigns.end() ? PageSigns{} : found->second;
}

Bytes TextToDisplayBytes(const Text& text, int codePage) {
  const PageSigns signs = SignsInForce(codePage);
  if (signs.empty()) return TextToCodePage(text, codePage);
  std::map<char16_t, char> cells;
  for (const auto& [sign, cell] : signs) {
    // The text is walked in 16-bit units, so a sign above FFFF, which takes two, could never match
    // and is left out.
    if (sign <= 0xFFFF) cells[static_cast<char16_t>(sign)] = static_cast<char>(cell);
  }
  return Substituted<Bytes>(text, cells,
                            [codePage](const Text& run) { return TextToCodePage(run, codePage); });
}

Text DisplayBytesToText(const Bytes& bytes, int codePage) {
  const PageSigns signs = SignsInForce(codePage);
  if (signs.empty()) return CodePageToText(bytes, codePage);
  std::map<char, char16_t> byCell;
  for (const auto& [sign, cell] : signs) {
    // Where two signs share a cell, the one with the higher code point wins, since the map is
    // walked in ascending order.
    if (sign <= 0xFFFF) byCell[static_cast<char>(cell)] = static_cast<char16_t>(sign);
  }
  return Substituted<Text>(bytes, byCell,
                           [codePage](const Bytes& run) { return CodePageToText(run, codePage); });
}

}  // namespace lumora
