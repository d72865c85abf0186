// libFuzzer target for the settings reader (built with Clang only):
//   fuzz_settings_json [corpus folder]
// Any input must be read without a crash; a refused input changes nothing; an
// accepted one, saved and read again, gives the same record.
#include <cstddef>
#include <cstdint>

#include "common/codepage.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"
#include "settings_test_support.h"

namespace {

using namespace lumora;
using testing_support::Snapshot;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDisplayInfo info;
  SettingsControls controls;
  LoadDefaultSettings(info, controls);
  const TDisplayInfo before = info;
  const auto controlsBefore = Snapshot(controls);
  std::string err;
  const Bytes text(reinterpret_cast<const char*>(data), size);
  if (!ExpSettingsJSONAnsi(text, info, controls, err)) {
    Check(info == before && Snapshot(controls) == controlsBefore && !err.empty());
    return 0;
  }
  const Bytes saved = TextToCodePage(BuildSettingsFileText(info), SystemAnsiCodePage());
  TDisplayInfo again;
  SettingsControls againControls;
  Check(ExpSettingsJSONAnsi(saved, again, againControls, err));
  Check(again.wel_mess1 == info.wel_mess1 && again.wel_mess2 == info.wel_mess2 &&
        again.Comm_No == info.Comm_No && again.temp2 == info.temp2 &&
        again.back_light == info.back_light);
  return 0;
}
