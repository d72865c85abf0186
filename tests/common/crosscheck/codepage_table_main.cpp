// lumora-codepage-table FILE: writes the conversions of every catalogue code
// page (codepage_table.h) to FILE, for the Windows build to compare with.
#include <fstream>
#include <iostream>

#include "codepage_table.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lumora-codepage-table FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  for (int page : lumora::testing::CatalogueCodePages()) {
    for (const std::string& line : lumora::testing::CodePageTableLines(page)) out << line << '\n';
  }
  out.close();
  if (!out) {
    std::cerr << "lumora-codepage-table: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
