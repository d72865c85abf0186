#pragma once
// What the window keeps of its runs to offer the failed items again after
// "Done!": the rows the latest run started and those of them that failed,
// how many runs started each row since the person's own run, and where the
// rows' data comes from.
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "download/chosen_file.h"

namespace lumora {

struct RunRetryBook {
  std::set<int> started;    // rows the latest run started
  std::vector<int> failed;  // rows it started that failed, in row order
  // Runs that started each row, counted from the person's own run on: a
  // retry's log line says how many tries the item took.
  std::map<int, int> tries;
  // The file of a single download, written again as it was read; none for
  // the built-in font images.
  std::optional<ChosenFile> file;
  // The run about to start is a retry (its tries go on counting).
  bool retrying = false;
};

}  // namespace lumora
