#include "settings/settings_reader.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/blank_range.h"
#include "common/codepage.h"
#include "common/codepage_char_iterator.h"
#include "settings/settings_read_warnings.h"
#include "settings/settings_sax_reader.h"
#include "settings/text_place.h"

namespace lumora {
namespace {

StagedSettings Refused(std::string ErrStr, std::string syntaxError = {}) {
  StagedSettings refused;
  refused.ErrStr = std::move(ErrStr);
  refused.notes.syntaxError = std::move(syntaxError);
  return refused;
}

// Reads the trimmed text [first, last). placeOf gives line and column of
// the place where the parser had read a number of bytes.
template <typename CharIterator, typename PlaceOf>
StagedSettings ReadTrimmedText(CharIterator first, CharIterator last, const TDisplayInfo& start,
                               PlaceOf placeOf) {
  if (first == last) return Refused("Parsing failed!", "no JSON text, only blanks");
  SettingsSaxReader reader(start);
  const bool parsed = nlohmann::json::sax_parse(first, last, &reader);
  SettingsTextPass pass = reader.Result();
  if (!parsed) {
    const auto [line, column] = placeOf(pass.parsePosition);
    return Refused("Parsing failed!", SyntaxErrorAt(line, column, pass.parseMessage));
  }
  if (!pass.error.empty()) return Refused("Get Settings Failed:" + pass.error);
  StagedSettings staged;
  staged.ok = true;
  staged.notes.warnings = FitStagedRecord(pass);
  staged.record = std::move(pass.staged);
  return staged;
}

}  // namespace

StagedSettings ReadSettingsText(const Text& JSONStr, const TDisplayInfo& start) {
  if (JSONStr.empty()) return Refused("Get Settings Error!");
  // Plain names, not a structured binding: the lambda below captures them.
  const std::pair<size_t, size_t> range = BlankTrimmedRange(JSONStr);
  const size_t first = range.first;
  const size_t last = range.second;
  return ReadTrimmedText(JSONStr.begin() + static_cast<std::ptrdiff_t>(first),
                         JSONStr.begin() + static_cast<std::ptrdiff_t>(last), start,
                         [&](size_t read) { return PlaceInText(JSONStr, first, read); });
}

// Blanks and control characters are the bytes 00h..20h in the ANSI code page.
// Editors on Windows may put a byte-order mark before the text: the one of
// UTF-8 (Notepad's "UTF-8 with BOM") is passed over, as the text after it
// reads as before; UTF-16 ("Unicode") is no ANSI text at all.
StagedSettings ReadSettingsAnsi(const Bytes& ansiText, const TDisplayInfo& start) {
  const std::string_view whole(ansiText);
  if (whole.starts_with("\xFF\xFE") || whole.starts_with("\xFE\xFF")) {
    return Refused("Parsing failed!",
                   "the file is UTF-16 text (it starts with a UTF-16 byte-order mark), not ANSI "
                   "text: save it as ANSI");
  }
  const size_t skip = whole.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const std::string_view text = whole.substr(skip);
  if (text.empty()) return Refused("Get Settings Error!");
  const std::pair<size_t, size_t> range = BlankTrimmedRange(text);
  const size_t first = range.first;
  const size_t last = range.second;
  const int codePage = SystemAnsiCodePage();
  // Only the part the parser read is decoded to place its error: one
  // character a byte, and at least one byte of UTF-8 each.
  const auto placeOf = [&](size_t read) {
    const Text prefix =
        CodePageToText(ansiText.substr(skip, std::min(last, first + read)), codePage);
    return PlaceInText(prefix, first, read);
  };
  return ReadTrimmedText(CodePageCharIterator(ansiText, skip + first, skip + last, codePage),
                         CodePageCharIterator(), start, placeOf);
}

}  // namespace lumora
