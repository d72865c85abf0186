// libFuzzer target for the tool settings file (lumora.json): any file is read
// without a crash; a refused file leaves every value at its default and names
// the file; an accepted one gives values in their documented ranges.
#include <cstddef>
#include <cstdint>

#include "common/tool_settings.h"
#include "fuzz_support.h"

namespace {

using namespace lumora;
using fuzz::Check;

bool SameSettings(const ToolSettings& a, const ToolSettings& b) {
  return a.service_code == b.service_code && a.challenge_key == b.challenge_key &&
         a.answer_key == b.answer_key && a.iv == b.iv && a.watch_pause_ms == b.watch_pause_ms &&
         a.reply_timeout_ms == b.reply_timeout_ms;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchFile file;
  const std::string& path = file.Write(data, size);
  ToolSettings settings;
  std::string err;
  if (!LoadToolSettings(path, settings, err)) {
    Check(SameSettings(settings, DefaultToolSettings()), "a refused file leaves the defaults");
    Check(err.rfind(path + ": ", 0) == 0, "the error names the file");
    return 0;
  }
  Check(err.empty(), "no error text on success");
  Check(settings.challenge_key.size() == 16 && settings.answer_key.size() == 16,
        "keys of 16 characters");
  Check(settings.iv.size() == 16, "an IV of 16 bytes");
  Check(settings.watch_pause_ms >= 0 && settings.watch_pause_ms <= 10'000, "watch pause range");
  Check(settings.reply_timeout_ms >= 1 && settings.reply_timeout_ms <= 3'600'000,
        "reply time-out range");
  return 0;
}
