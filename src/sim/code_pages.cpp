#include "sim/code_pages.h"

#include <iterator>

namespace lumora::sim {

namespace {

struct CodePageRow {
  int windows;      // Windows code page of the characters
  int old_number;   // number in the old numbering (0 also where none exists)
  int new_number;   // number in the new numbering
  FontRowRef font;  // large set in flash
};

// In the order of the display's own list, so that the old number 0 finds CP437.
// WCP1257S has no set of its own in flash: it shows the characters of 1257
// and draws them with WCP1257's set.
constexpr CodePageRow kCodePages[] = {
    {437, 0, 0, {"CP437", 0x00000000}},      {737, 17, 21, {"CP737", 0x001A9000}},
    {737, 0, 23, {"CP737_S", 0x001DB000}},   {28597, 0, 54, {"CP737_S1", 0x00271000}},
    {850, 2, 2, {"CP850", 0x00032000}},      {852, 16, 18, {"CP852", 0x0015E000}},
    {857, 9, 9, {"CP857", 0x000E1000}},      {858, 18, 19, {"CP858", 0x00177000}},
    {860, 3, 3, {"CP860", 0x0004B000}},      {863, 4, 4, {"CP863", 0x00064000}},
    {864, 19, 22, {"CP864", 0x001C2000}},    {865, 5, 5, {"CP865", 0x0007D000}},
    {866, 15, 17, {"CP866", 0x000AF000}},    {866, 0, 15, {"CP866_AT", 0x00145000}},
    {874, 0, 55, {"CP874", 0x0028A000}},     {932, 1, 1, {"Katakana", 0x00019000}},
    {1250, 11, 11, {"WCP1250", 0x00113000}}, {1251, 14, 14, {"WCP1251", 0x0012C000}},
    {1252, 8, 16, {"WCP1252", 0x000C8000}},  {1253, 12, 47, {"WCP1253", 0x001F4000}},
    {1255, 13, 49, {"WCP1255", 0x0020D000}}, {1256, 0, 24, {"WCP1256", 0x0047E000}},
    {1257, 21, 51, {"WCP1257", 0x00226000}}, {1257, 0, 53, {"WCP1257", 0x00226000}},  // WCP1257S
    {1258, 0, 52, {"WCP1258", 0x0023F000}},
};

// The large international sets by their number (ESC R n): 8 KiB apart.
constexpr FontRowRef kInternationalSets[] = {
    {"USA", 0x004C9000},    {"FRANCE", 0x004CB000},     {"GERMANY", 0x004CD000},
    {"UK", 0x004CF000},     {"DENMARK_I", 0x004D1000},  {"SWEDEN", 0x004D3000},
    {"ITALY", 0x004D5000},  {"SPAIN", 0x004D7000},      {"JAPAN", 0x004D9000},
    {"NORWAY", 0x004DB000}, {"DENMARK_II", 0x004DD000}, {"SLAVONIC", 0x004DF000},
    {"RUSSIA", 0x004E1000},
};

const CodePageRow& RowOf(int number, Numbering numbering) {
  for (const CodePageRow& row : kCodePages) {
    const int candidate = numbering == Numbering::kOld ? row.old_number : row.new_number;
    if (candidate == number) return row;
  }
  return kCodePages[0];
}

}  // namespace

int WindowsCodePageOf(int number, Numbering numbering) { return RowOf(number, numbering).windows; }

FontRowRef LargeFontOf(int number, Numbering numbering) { return RowOf(number, numbering).font; }

std::optional<FontRowRef> LargeInternationalFontOf(int number) {
  if (number < 0 || number >= static_cast<int>(std::size(kInternationalSets))) return std::nullopt;
  return kInternationalSets[number];
}

const char* NumberingName(Numbering numbering) {
  if (numbering == Numbering::kNone) return nullptr;
  return numbering == Numbering::kOld ? "old" : "new";
}

}  // namespace lumora::sim
