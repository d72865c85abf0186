/*
 * Turns code page conversions into lines of text that can be compared as plain strings.
 * CatalogueCodePages supplies the pages; CodePageTableLines builds the lines of one page by
 * passing single bytes, lead-byte pairs and then UTF-16 units through the cell helpers. Line and
 * cell order must stay fixed, because a cell carries no number and is found by its place after the
 * line head.
 */
#include "codepage_table.h"

#include <algorithm>

#include "common/codepage.h"
#include "common/hex.h"
#include "settings/catalogue.h"

namespace lumora::testing {

namespace {

constexpr int kCellsPerLine = 256;

std::string DecodeCell(const Bytes& bytes, int codePage) {
  const Text text = CodePageToText(bytes, codePage);
  if (text.empty()) return "-";
  std::string cell;
  for (char16_t unit : text) {
    if (!cell.empty()) cell += '.';
    cell += IntToHexDigits(unit, 4);
  }
  return cell;
}

std::string EncodeCell(char16_t c, int codePage) {
  const Bytes bytes = TextToCodePage(Text(1, c), codePage);
  return bytes.empty() ? "-" : BytesToHex(bytes);
}

void AppendCell(std::string& line, const std::string& cell) {
  line += ' ';
  line += cell;
}

std::string LineHead(int codePage, char kind, int first) {
  return std::to_string(codePage) + " " + kind + " " + IntToHexDigits(first, 4) + ":";
}

// Lead bytes: bytes that decode to nothing on their own but take the next byte.
bool IsLeadByte(int codePage, int b) {
  if (codePage != 932) return false;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

const std::vector<int>& CatalogueCodePages() {
  static const std::vector<int> pages = [] {
    std::vector<int> out;
    for (const TCodePages& row : CodePages) {
      // Catalogue rows may share a page; repeats are dropped so that a page is written once, at
      // its first place.
      if (std::find(out.begin(), out.end(), row.CodePageName) == out.end()) {
        out.push_back(row.CodePageName);
      }
    }
    return out;
  }();
  return pages;
}

std::vector<std::string> CodePageTableLines(int codePage) {
  std::vector<std::string> lines;
  std::string line = LineHead(codePage, 'D', 0);
  for (int b = 0; b < 256; ++b)
    AppendCell(line, DecodeCell(Bytes(1, static_cast<char>(b)), codePage));
  lines.push_back(line);
  for (int lead = 0; lead < 256; ++lead) {
    if (!IsLeadByte(codePage, lead)) continue;
    // The lead byte is the high half of the cell number: 81h gives the head 8100, and trail byte
    // 40h is then cell 8140.
    line = LineHead(codePage, 'D', lead << 8);
    for (int trail = 0; trail < 256; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      AppendCell(line, DecodeCell(Bytes(pair, 2), codePage));
    }
    lines.push_back(line);
  }
  for (int first = 0; first < 0x10000; first += kCellsPerLine) {
    line = LineHead(codePage, 'E', first);
    for (int c = first; c < first + kCellsPerLine; ++c) {
      AppendCell(line, EncodeCell(static_cast<char16_t>(c), codePage));
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace lumora::testing
