/*
 * Moves a 1-based cursor over a fixed grid of cells and wraps it at the edges, so row_ and col_
 * stay in range and Put can index without a check.
 */
#include "sim/screen.h"

namespace lumora::sim {

void Screen::Clear() {
  for (Bytes& row : rows_) row.assign(kColumns, ' ');
  Home();
}

void Screen::Put(char byte) {
  rows_[row_ - 1][col_ - 1] = byte;
  Right();
}

bool Screen::MoveTo(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kColumns) return false;
  row_ = row;
  col_ = col;
  return true;
}

void Screen::Right() {
  if (++col_ <= kColumns) return;
  col_ = 1;
  row_ = row_ == kRows ? 1 : row_ + 1;
}

void Screen::Left() {
  if (--col_ >= 1) return;
  col_ = kColumns;
  row_ = row_ == 1 ? kRows : row_ - 1;
}

void Screen::LineFeed() { row_ = row_ == kRows ? 1 : row_ + 1; }

// Keeps the row at exactly 20 bytes, which Put's indexing relies on; the cursor stays put.
void Screen::SetLine(int row, const Bytes& data) {
  Bytes line = data.substr(0, kColumns);
  line.resize(kColumns, ' ');
  rows_[row - 1] = line;
}

}  // namespace lumora::sim
