/*
 * Prints a table in two passes, since the widths must be known before the first line goes out:
 * PrintColumns measures the header and the rows, then PrintRow pads each cell but the last.
 */
#include "cli/column_table.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace lumora {

namespace {

void PrintRow(std::ostream& out, const TableRow& row, const std::vector<size_t>& widths) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (i + 1 == row.size()) {
      out << row[i];
    } else {
      // setw holds for one output only, so it is set again for each cell.
      out << std::left << std::setw(static_cast<int>(widths[i])) << row[i] << "  ";
    }
  }
  out << '\n';
}

}  // namespace

void PrintColumns(std::ostream& out, const TableRow& header, const std::vector<TableRow>& rows) {
  std::vector<size_t> widths(header.size());
  for (size_t i = 0; i < header.size(); ++i) widths[i] = header[i].size();
  for (const TableRow& row : rows) {
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  }
  PrintRow(out, header, widths);
  for (const TableRow& row : rows) PrintRow(out, row, widths);
  out << std::flush;
}

// The value is rounded, not cut: 59.96 gives "60.0 s".
std::string SecondsText(double seconds) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << seconds << " s";
  return text.str();
}

}  // namespace lumora
