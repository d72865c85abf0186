// libFuzzer target for the settings reader (settings text in the ANSI code
// page to the record and the window's controls). Any input must be read
// without a crash; a refused input changes nothing; an accepted one, saved
// and read again, gives the same record.
#include <cstddef>
#include <cstdint>

#include "common/codepage.h"
#include "fuzz_support.h"
#include "settings/settings_file.h"
#include "settings_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  using fuzz::Check;
  fuzz::SettingsAtDefaults s;
  std::string err;
  if (!ExpSettingsJSONAnsi(fuzz::AsBytes(data, size), s.info, s.controls, err)) {
    Check(s.Unchanged() && !err.empty(), "a refused text changes nothing and says why");
    return 0;
  }
  const Bytes saved = TextToCodePage(BuildSettingsFileText(s.info), SystemAnsiCodePage());
  TDisplayInfo again;
  SettingsControls againControls;
  Check(ExpSettingsJSONAnsi(saved, again, againControls, err), "a saved text reads back");
  Check(again.wel_mess1 == s.info.wel_mess1 && again.wel_mess2 == s.info.wel_mess2 &&
            again.Comm_No == s.info.Comm_No && again.temp2 == s.info.temp2 &&
            again.back_light == s.info.back_light,
        "the saved members read back as they were");
  return 0;
}
