#pragma once
// A table on a terminal: a header line and one line a row, each column as
// wide as its widest cell, two blanks between columns.
#include <iosfwd>
#include <string>
#include <vector>

namespace lumora {

using TableRow = std::vector<std::string>;

// Writes header and rows (every row as many cells as header); the last
// column is not padded, so no line ends in blanks. Widths count bytes.
void PrintColumns(std::ostream& out, const TableRow& header, const std::vector<TableRow>& rows);

// "2.3 s": seconds with one decimal, as the tables show times.
std::string SecondsText(double seconds);

}  // namespace lumora
