#pragma once
// The tool's side of a block transfer, played by hand for the simulator's
// tests: announce an item, start it and answer the display's block requests.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim_fixture.h"

namespace lumora::simtest {

Bytes BigEndian32(uint32_t value);

// The tool's answer to a block request: 256 bytes of the file from block x 256
// (zeros past its end), with a broken CRC when asked.
Bytes BlockFrame(uint32_t block, const Bytes& file, bool breakCrc = false);

// Announces an item and starts it, as the tool does.
void StartItem(SimLine& display, uint32_t addr, size_t length);

struct Served {
  std::vector<uint32_t> requests;
  Bytes end;  // the download end frame, empty when none came
};

// Answers block requests from file until the download end, a quiet line or
// maxRequests answered (a display that never ends the item); badBlock gets
// one answer with a broken CRC.
Served ServeItem(SimLine& display, const Bytes& file, std::optional<uint32_t> badBlock = {},
                 milliseconds wait = milliseconds(3000), size_t maxRequests = SIZE_MAX);

// Writes file into the display's flash at addr; true when the display
// reported the end of the item.
bool DownloadItem(SimLine& display, uint32_t addr, const Bytes& file);

}  // namespace lumora::simtest
