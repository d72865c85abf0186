#pragma once
// What a run will write, settled before its first byte goes out: every
// chosen row once, with its flash address and its data (a view into the
// built-in font images or into the chosen file, read once), or why it is
// passed over.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "common/tool_settings.h"

namespace lumora {

struct RunItem {
  int row = 0;
  std::string name;          // DownName
  uint32_t flashAddr = 0;    // DownAddr as a number (unused for the firmware)
  bool unsupported = false;  // DownAddr "0xFFFFFFFF": logged "not suport", not counted
  // The item's bytes; empty: the row has no data and is skipped silently.
  std::string_view data;
  // Why the data is not written although it is there (longer than the
  // item's room in the flash): logged and counted as failed.
  std::string refused;
};

struct RunPlan {
  std::vector<RunItem> items;  // in row order, one per chosen row
  bool charSetAll = false;     // fonts from the built-in images
  int64_t runBytes = 0;        // the bytes of every supported item with data
  // The chosen file's bytes, which items' data point into.
  std::shared_ptr<const Bytes> chosenData;
  // Font sets made for this run (signs put into their cells), which items'
  // data point into.
  std::vector<std::shared_ptr<const Bytes>> madeSets;
};

// The plan of rows (each 1..93): fonts from the built-in images when
// charSetAll, otherwise the chosen file's bytes for the rows that take one.
// A code-page set whose code page has signs in glyphs is written with them.
RunPlan BuildRunPlan(std::vector<int> rows, bool charSetAll, Bytes chosenData,
                     const GlyphCells& glyphs = {});

}  // namespace lumora
