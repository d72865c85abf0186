/*
 * Reads the file chosen for a download and words the texts about it. ReadChosenFile fills a
 * ChosenFile and returns a refusal, or an empty string when the run may go on; FontSizeProblem and
 * FirmwareQuestion work from a length alone and open nothing. No state is kept and nothing is
 * shown here: the caller decides what to do with each text.
 */
#include "download/chosen_file.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/file_io.h"
#include "download/flash_catalogue.h"
#include "fonts/font_sets.h"

namespace lumora {

namespace {

bool TakesChosenFile(int row) { return IsDownRowSupported(row) && RowTakesChosenFile(row); }

}  // namespace

bool RowsTakeChosenFile(const std::vector<int>& rows) {
  return std::any_of(rows.begin(), rows.end(), TakesChosenFile);
}

std::string ReadChosenFile(const std::vector<int>& rows, const std::string& filePath,
                           ChosenFile& chosen) {
  // Replaces what an earlier read left, so the early returns below hand back the path with no
  // bytes.
  chosen = {filePath, {}};
  if (filePath.empty()) return "";
  std::vector<int> takers;
  // Only rows that take the file count here: two rows of which one is a taker give a message with
  // that item's name, not "the chosen items".
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(takers), TakesChosenFile);
  if (takers.empty()) return "";
  const ReadOutcome read = ReadRegularFile(filePath, kDisplayFlashBytes, &chosen.data);
  const std::string what =
      takers.size() == 1 ? std::string(DownFiles(takers.front()).DownName) : "the chosen items";
  if (read.fault == ReadFault::kTooLarge) {
    const std::uintmax_t length = read.size;
    return "Cannot write " + what + " from " + filePath + ": " + std::to_string(length) +
           " bytes, more than the " + std::to_string(kDisplayFlashBytes) +
           " bytes of the display's flash";
  }
  if (read.fault != ReadFault::kNone) {
    return "Cannot read " + filePath + ": " + ReadProblemText(read, kDisplayFlashBytes);
  }
  const uint64_t length = chosen.data.size();
  // A run of several rows logs a row without room and goes on with the next.
  if (rows.size() != 1) return "";
  // With one row and a non-empty takers, takers.front() is that row.
  const std::string tooLong = FlashRoomProblem(takers.front(), length);
  if (tooLong.empty()) return "";
  return "Cannot write " + what + " from " + filePath + ": " + tooLong;
}

std::string FontSizeProblem(int row, uint64_t length) {
  if (row < kFirstFontRow || row > kLastFontRow) return "";
  const FontSetRow* set = FindFontSet(DownFiles(row).DownName);
  if (set == nullptr || !set->supported) return "";
  const size_t size = ImageSize(*set);
  // A size of 0 gives nothing to compare with, so it passes just as an exact match does.
  if (size == 0 || length == size) return "";
  return std::string(DownFiles(row).DownName) + " is a font set of " + std::to_string(size) +
         " bytes; the file holds " + std::to_string(length) + " bytes";
}

std::string FirmwareQuestion(const std::string& filePath, uint64_t length,
                             const std::string& port) {
  return "Are you sure you want to write the firmware " + filePath + " (" + std::to_string(length) +
         " bytes) to the display on " + port + "?";
}

}  // namespace lumora
