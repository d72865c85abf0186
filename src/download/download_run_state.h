#pragma once
// The state of a download run, under the names the window has always used for
// it (src/download/README.md says what each one holds and who changes it).
// Only the run's state machine (download_run.h) changes it; programs read it
// after a run through DownloadEngine::Run().
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace lumora {

inline constexpr int kDownListEnd = 94;  // end marker of DownList

struct DownloadRunState {
  std::array<bool, kDownListEnd + 1> DownList{};  // rows chosen for the run
  int DownIndex = 0;                              // the row being handled
  int DownTotal = 0;                              // rows chosen
  int DownCount = 0;                              // items started, firmware not counted
  bool CharSetAll = false;                        // fonts from the built-in images
  int Statistics_S = 0;                           // items whose CRC matched
  int Statistics_F = 0;                           // items that failed
  Bytes sFileBuff;                                // the current item's data
  int64_t FileLen = 0;
  uint32_t FlashAddr = 0;  // where the service setup puts the current item
  uint16_t FileCrc = 0;
  Bytes sFileCrc;           // FileCrc, high byte first: what the firmware header carries
  std::string ItemName;     // name of the current item for the status line
  std::string sResultText;  // shown in front of "Time Out!"
  // The current item's blocks as the display asked for them: how often each
  // block was sent (0: never), and every request answered.
  std::vector<int> BlockRequests;
  int64_t ItemRequests = 0;
  int64_t BytesSent = 0;  // of the current item's blocks sent at least once
};

}  // namespace lumora
