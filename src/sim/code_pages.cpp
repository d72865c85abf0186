#include "sim/code_pages.h"

namespace lumora::sim {

namespace {

struct CodePageRow {
  int windows;     // Windows code page of the characters
  int old_number;  // number in the old numbering (0 also where none exists)
  int new_number;  // number in the new numbering
};

// In the order of the display's own list, so that the old number 0 finds CP437.
constexpr CodePageRow kCodePages[] = {
    {437, 0, 0},     // CP437
    {737, 17, 21},   // CP737
    {737, 0, 23},    // CP737_S
    {28597, 0, 54},  // CP737_S1
    {850, 2, 2},     // CP850
    {852, 16, 18},   // CP852
    {857, 9, 9},     // CP857
    {858, 18, 19},   // CP858
    {860, 3, 3},     // CP860
    {863, 4, 4},     // CP863
    {864, 19, 22},   // CP864
    {865, 5, 5},     // CP865
    {866, 15, 17},   // CP866
    {866, 0, 15},    // CP866_AT
    {874, 0, 55},    // CP874
    {932, 1, 1},     // Katakana
    {1250, 11, 11},  // WCP1250
    {1251, 14, 14},  // WCP1251
    {1252, 8, 16},   // WCP1252
    {1253, 12, 47},  // WCP1253
    {1255, 13, 49},  // WCP1255
    {1256, 0, 24},   // WCP1256
    {1257, 21, 51},  // WCP1257
    {1257, 0, 53},   // WCP1257S
    {1258, 0, 52},   // WCP1258
};

}  // namespace

int WindowsCodePageOf(int number, Numbering numbering) {
  for (const CodePageRow& row : kCodePages) {
    const int candidate = numbering == Numbering::kOld ? row.old_number : row.new_number;
    if (candidate == number) return row.windows;
  }
  return 437;
}

const char* NumberingName(Numbering numbering) {
  switch (numbering) {
    case Numbering::kOld:
      return "old";
    case Numbering::kNew:
      return "new";
    case Numbering::kNone:
      return nullptr;
  }
  return nullptr;
}

}  // namespace lumora::sim
