#pragma once
// The check of a chosen file before a single download touches the display.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace lumora {

// The display's flash: 16 MiB, the part whose addresses the catalogue's items
// use (the highest begins at FBA000h). No file the tool writes, the firmware
// included, can be longer; a run reads its chosen file whole, so this is also
// the most it ever holds in memory for it.
inline constexpr uint64_t kDisplayFlashBytes = 16 * 1024 * 1024;

// Whether a run of rows writes the chosen file to any of them (a supported
// row that takes one).
bool RowsTakeChosenFile(const std::vector<int>& rows);

// The file a person chose for a download, read once: its path for the
// messages and its bytes for the run (empty when the rows take no file).
struct ChosenFile {
  std::string path;
  Bytes data;
};

// Reads filePath whole for rows into chosen: "" when it can be written to
// them; otherwise the message that refuses it: the file cannot be read (with
// the reason), it is longer than the display's flash, or, for a single row,
// longer than the row's room in the flash. Rows that take no chosen file and
// an empty path read nothing and ask for nothing: the run skips them as it
// always does.
std::string ReadChosenFile(const std::vector<int>& rows, const std::string& filePath,
                           ChosenFile& chosen);

// "" when length bytes are the size of the font set that row holds, or row is
// no font row; otherwise a message naming both sizes. A file of another size
// is most likely the wrong kind of set (mini for large, say); it is written
// only when the person insists.
std::string FontSizeProblem(int row, uint64_t length);

// The question asked before the firmware is written: the file, its size and
// the port, as the person must see them before saying Yes.
std::string FirmwareQuestion(const std::string& filePath, uint64_t length, const std::string& port);

}  // namespace lumora
