// libFuzzer target for the simulated display's input on the display side:
// bytes arriving in pieces with pauses between them (and now and then noise
// at the wrong line settings). Nothing may crash; every byte is accounted
// for; the cursor stays on the screen; and once the line has been quiet long
// enough nothing waits in the input any more.
#include <cstddef>
#include <cstdint>

#include "common/tool_settings.h"
#include "fuzz_support.h"
#include "sim/frame_parser.h"
#include "sim/sim_device.h"

namespace {

using namespace lumora;
using namespace lumora::sim;
using fuzz::Check;

// The frame parser alone: a complete frame lies within the data.
void CheckParser(std::string_view data) {
  const ParseResult parsed = ParseFrame(data);
  if (parsed.complete) {
    Check(parsed.length >= 1 && parsed.length <= data.size(), "a frame lies within the data");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ToolSettings keys = DefaultToolSettings();
  if (size > 0) CheckParser(std::string_view(reinterpret_cast<const char*>(data), size));
  SimOptions options;
  SimDevice device(options, keys);
  TimePoint now{};
  size_t taken = 0;
  // Each piece: a length byte, a pause byte (4 ms a step; the top bit sends
  // the piece as noise instead), then the piece.
  size_t at = 0;
  while (at + 2 <= size) {
    const size_t length = data[at] % 64 + 1;
    const uint8_t pause = data[at + 1];
    at += 2;
    const size_t n = std::min(length, size - at);
    now += std::chrono::milliseconds(4 * (pause & 0x7F));
    device.Tick(now);
    if (pause & 0x80) {
      device.ReceiveGarbage(n, now);
    } else {
      device.Receive(fuzz::AsBytes(data + at, n), now);
      taken += n;
    }
    device.TakeOutput();
    at += n;
  }
  now += std::chrono::seconds(1);
  device.Tick(now);
  const DeviceState& state = device.State();
  Check(state.rx_hex.size() == 2 * taken, "every byte taken is recorded");
  Check(state.screen.Row() >= 1 && state.screen.Row() <= Screen::kRows && state.screen.Col() >= 1 &&
            state.screen.Col() <= Screen::kColumns,
        "the cursor stays on the screen");
  Check(!device.Deadline(), "nothing waits once the line has been quiet");
  return 0;
}
