#pragma once
// Everything the simulated display holds and everything it has seen, as the
// state file shows it.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "sim/code_pages.h"
#include "sim/frame_parser.h"
#include "sim/screen.h"

namespace lumora::sim {

struct FrameRecord {
  FrameKind kind;
  Bytes bytes;
};

// One item in flash: what a completed download wrote.
struct FlashItem {
  Bytes data;
  uint16_t crc = 0;  // CRC16 of data, taken once: the state file shows it on every write
  bool firmware = false;
  uint16_t announced_crc = 0;  // firmware: the CRC the firmware header carried
  uint64_t write_no = 0;       // which completed download wrote it (1, 2, ...)
  // The mean time between two blocks of the item as they came: the tool's
  // pace (its watch pause) shows in it. None for an item of one block.
  std::optional<double> block_gap_ms;
};

// Progress of the block transfer under way.
struct DownloadProgress {
  bool active = false;
  bool firmware = false;
  uint32_t addr = 0;
  uint32_t length = 0;
  uint32_t next_block = 0;     // the block requested last
  long requests = 0;           // block requests sent for this item
  long bad_blocks = 0;         // block frames refused (CRC, length or number)
  long blocks_taken = 0;       // block frames taken, the same block again too
  uint16_t announced_crc = 0;  // firmware: the CRC its header carried
  // When its first and its latest block came.
  std::optional<std::chrono::steady_clock::time_point> first_block_at;
  std::chrono::steady_clock::time_point last_block_at;
  Bytes data;  // received so far, length bytes once complete (never sent blocks: 00h)
};

// Bytes that went over the line at one speed.
struct WireCount {
  long rx = 0;  // taken by the display
  long tx = 0;  // sent by it
};

struct DeviceState {
  Screen screen;
  int brightness = 4;
  int interchar = 0;
  int codepage = 0;
  Numbering numbering = Numbering::kNone;
  Bytes settings_block;
  long baud = 9600;
  int firmware_version = 30;
  long restarts = 0;
  std::string model;
  std::string rx_hex;  // kept as hex while it grows: the state file is written often
  std::string tx_hex;
  long garbage_bytes = 0;
  std::map<long, WireCount> wire;  // by the display's speed at the time
  std::vector<FrameRecord> frames;
  std::map<uint32_t, FlashItem> flash;  // by address; the firmware under kFirmwareAddr
  uint64_t flash_writes = 0;            // completed downloads so far
  // Completed downloads to each address, the firmware under kFirmwareAddr;
  // kept when an item is replaced or the flash formatted.
  std::map<uint32_t, long> item_writes;
  DownloadProgress download;
  std::string mode = "display";  // "display", "download" or "upgrade"
  long tty_baud = 0;             // what the tool's end of the line is set to
  bool tty_eight_n_one = false;
  long tty_opens = 0;  // times the device was opened (not by the simulator)
  long tty_closes = 0;
};

// Where the firmware image is kept in the flash map (above every font address).
inline constexpr uint32_t kFirmwareAddr = 0xFFFFFFFF;

}  // namespace lumora::sim
