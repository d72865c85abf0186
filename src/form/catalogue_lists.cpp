/*
 * Turns the catalogue tables into lists of names for the window. Each list has one entry for every
 * row, in table order and with none left out, so a position in the list leads back to its row.
 */
#include "form/catalogue_lists.h"

#include <string>
#include <string_view>

#include "common/text.h"
#include "download/flash_catalogue.h"
#include "form/window_texts.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

Text Trimmed(std::string_view utf8) { return TrimBlanks(Utf8ToText(std::string(utf8))); }

}  // namespace

std::vector<Text> BaudRateNames() {
  std::vector<Text> names;
  for (const TBaudRates& row : BaudRates) names.push_back(Trimmed(row.BaudRateName));
  return names;
}

std::vector<Text> CommandModeNames() {
  std::vector<Text> names;
  for (const TCommandModes& row : CommandModes) names.push_back(Trimmed(row.CommandName));
  return names;
}

std::vector<Text> CodePageNames() {
  std::vector<Text> names;
  // DisplayName becomes a Text directly, without the UTF-8 conversion the other lists need.
  for (const TCodePages& row : CodePages) names.push_back(TrimBlanks(Text(row.DisplayName)));
  return names;
}

std::vector<Text> InterCharNames(uint32_t languageId) {
  std::vector<Text> names;
  for (const TInterChars& row : InterChars) {
    names.push_back(Utf8ToText(
        std::string(UsesChineseTexts(languageId) ? row.DisplayNameZh : row.DisplayNameEn)));
  }
  return names;
}

std::vector<Text> DownloadItemNames() {
  std::vector<Text> names;
  // DownFiles counts from 1, so list entry 0 is row 1 and the last entry is row kDownFileCount.
  for (int row = 1; row <= kDownFileCount; ++row) names.push_back(Trimmed(DownFiles(row).DownName));
  return names;
}

}  // namespace lumora
