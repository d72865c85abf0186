#pragma once
// The display's 2 x 20 character cells and its cursor, in overwrite mode.
//
// A character is written at the cursor, which then moves right; after column
// 20 of line 1 it continues at column 1 of line 2, and after column 20 of line 2
// it wraps to column 1 of line 1 (the screen is not scrolled), as the usual
// VFD pole displays do in overwrite mode.
#include <array>
#include <string>

#include "common/bytes.h"

namespace lumora::sim {

class Screen {
 public:
  static constexpr int kRows = 2;
  static constexpr int kColumns = 20;

  Screen() { Clear(); }

  // Every cell blank (20h), cursor home.
  void Clear();
  void Home() { row_ = col_ = 1; }
  void Put(char byte);
  // 1-based; a position outside the screen is refused and changes nothing.
  bool MoveTo(int row, int col);
  void Left();
  void Right();
  void LineFeed();
  void CarriageReturn() { col_ = 1; }
  // Replaces a whole line with data (cut or filled with blanks to 20 bytes).
  void SetLine(int row, const Bytes& data);

  int Row() const { return row_; }
  int Col() const { return col_; }
  // The raw bytes of a line (row 1 or 2).
  Bytes Line(int row) const { return rows_[row - 1]; }

 private:
  std::array<Bytes, kRows> rows_;
  int row_ = 1;
  int col_ = 1;
};

}  // namespace lumora::sim
