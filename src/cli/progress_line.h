#pragma once
// The progress line of a download run, from its fields: whole on a plain
// line (a log or a pipe), and on a terminal fitted into its width, so that
// it is redrawn in place and never wraps onto a second line.
#include <string>

namespace lumora {

// The texts of one state of the line; an empty field is not shown.
struct ProgressFields {
  std::string item;      // "Download CP850"
  std::string count;     // "3 of  76"
  int percent = 0;       // of the item
  std::string bytes;     // "12288/102400 bytes"
  std::string rate;      // "9.9 kB/s"
  std::string itemLeft;  // "9s left" (the item's)
  std::string run;       // "run 4%" (a run of several items)
  std::string runLeft;   // "11m05s left" (the run's)
  std::string elapsed;   // "42s"
};

// "item  count  P%  bytes  rate  itemLeft  run  runLeft  elapsed".
std::string PlainProgressLine(const ProgressFields& fields);

// "item  count  [###...] P%  bytes  rate  itemLeft  run  runLeft  elapsed" in
// fewer than columns characters: the fields that do not fit are left out,
// the least important first (bytes, rate, the item's time left, seconds, the
// bar, the count, the run's share, the run's time left); the item and its
// percentage stay (the item cut short on a very narrow terminal). The bar
// takes up to 30 cells and no fewer than 10.
std::string FittedProgressLine(const ProgressFields& fields, int columns);

}  // namespace lumora
