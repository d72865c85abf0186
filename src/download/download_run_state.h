#pragma once
// The state of a download run, under the names the window has always used for
// it. Only the engine changes it; hosts and tests read it through
// DownloadEngine::Run().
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
  int Statistics_F = 0;                           // items whose CRC did not
  Bytes sFileBuff;                                // the current item's data
  int64_t FileLen = 0;
  int64_t RunBytes = 0;  // the items of the whole run together, for its progress
  std::string sFileLen;  // FileLen as 8 hex digits, for the service setup
  uint16_t FileCrc = 0;
  Bytes sFileCrc;  // FileCrc, high byte first: what the display must report
  std::string sFlashAddr;
  std::string ItemName;     // name of the current item for the status line
  std::string ChosenFile;   // the file chosen for a single download ("" = none)
  Bytes ChosenData;         // its bytes, read before the run's first byte went out
  std::string sResultText;  // shown in front of "Time Out!"
  Bytes sReadBuff;          // reassembly buffer of the display's frames
  // The current item's blocks as the display asked for them: how often each
  // block was sent (0: never), and every request answered.
  std::vector<int> BlockRequests;
  int64_t ItemRequests = 0;
};

}  // namespace lumora
