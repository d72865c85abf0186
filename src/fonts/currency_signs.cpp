/*
 * Holds the fixed table of currency signs and hands it out whole or one row at a time. The row
 * order is also a file layout: the renderer writes one glyph record per row, and the reader pairs
 * records with rows by position alone.
 */
#include "fonts/currency_signs.h"

#include <algorithm>
#include <array>

namespace lumora {

namespace {

// Records carry no code point, so after adding, removing or moving a row the extra glyph file must
// be rendered again.
constexpr std::array<CurrencySign, 36> kSigns{{
    {0x00A2, "CENT SIGN"},         {0x00A3, "POUND SIGN"},
    {0x00A5, "YEN SIGN"},          {0x20A0, "EURO-CURRENCY SIGN"},
    {0x20A1, "COLON SIGN"},        {0x20A2, "CRUZEIRO SIGN"},
    {0x20A3, "FRENCH FRANC SIGN"}, {0x20A4, "LIRA SIGN"},
    {0x20A5, "MILL SIGN"},         {0x20A6, "NAIRA SIGN"},
    {0x20A7, "PESETA SIGN"},       {0x20A8, "RUPEE SIGN"},
    {0x20A9, "WON SIGN"},          {0x20AA, "NEW SHEQEL SIGN"},
    {0x20AB, "DONG SIGN"},         {0x20AC, "EURO SIGN"},
    {0x20AD, "KIP SIGN"},          {0x20AE, "TUGRIK SIGN"},
    {0x20AF, "DRACHMA SIGN"},      {0x20B0, "GERMAN PENNY SIGN"},
    {0x20B1, "PESO SIGN"},         {0x20B2, "GUARANI SIGN"},
    {0x20B3, "AUSTRAL SIGN"},      {0x20B4, "HRYVNIA SIGN"},
    {0x20B5, "CEDI SIGN"},         {0x20B6, "LIVRE TOURNOIS SIGN"},
    {0x20B7, "SPESMILO SIGN"},     {0x20B8, "TENGE SIGN"},
    {0x20B9, "INDIAN RUPEE SIGN"}, {0x20BA, "TURKISH LIRA SIGN"},
    {0x20BB, "NORDIC MARK SIGN"},  {0x20BC, "MANAT SIGN"},
    {0x20BD, "RUBLE SIGN"},        {0x20BE, "LARI SIGN"},
    {0x20BF, "BITCOIN SIGN"},      {0x20C0, "SOM SIGN"},
}};

}  // namespace

std::span<const CurrencySign> CurrencySigns() { return kSigns; }

const CurrencySign* FindCurrencySign(char32_t sign) {
  // A linear scan; the pointer returned leads into the static table and stays valid while the
  // program runs.
  const auto* found = std::find_if(kSigns.begin(), kSigns.end(),
                                   [sign](const CurrencySign& row) { return row.sign == sign; });
  return found == kSigns.end() ? nullptr : found;
}

}  // namespace lumora
