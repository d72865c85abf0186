#pragma once
// Every conversion of a code page, written as text so that two systems'
// conversions can be compared cell by cell: the Linux build writes its table
// (lumora-codepage-table), the Windows tests compare their own with it.
//
// One line per block of cells, "<page> <D|E> <first cell in hex>:" and the
// cells separated by blanks:
//   D  decoding: one line for the 256 single bytes; for a double-byte page one
//      more line per lead byte, for that byte followed by each byte 00h-FFh.
//      A cell is the text's UTF-16 units in hex, joined by ".".
//   E  encoding: 256 lines of 256 characters, U+0000-U+FFFF one at a time
//      (surrogate halves alone). A cell is the bytes in hex.
// An empty result is "-".
#include <string>
#include <vector>

namespace lumora::testing {

// The catalogue's code pages, in catalogue order.
const std::vector<int>& CatalogueCodePages();

std::vector<std::string> CodePageTableLines(int codePage);

}  // namespace lumora::testing
