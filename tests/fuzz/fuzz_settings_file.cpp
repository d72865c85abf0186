// libFuzzer target for the settings file loader: file bytes to the window's
// record and controls. Any file is read without a crash; a refused file
// changes nothing and says why with the warning icon; an accepted one, saved
// and loaded again into fresh defaults, gives the same record and controls.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "common/message_box.h"
#include "fuzz_support.h"
#include "settings/settings_file.h"
#include "settings_fuzz.h"

namespace {

using namespace lumora;
using fuzz::Check;
using testing_support::Snapshot;

// The members a settings file carries.
bool SameSavedMembers(const TDisplayInfo& a, const TDisplayInfo& b) {
  return a.temp1 == b.temp1 && a.Baud_Rate == b.Baud_Rate && a.temp2 == b.temp2 &&
         a.Char_No == b.Char_No && a.Expand_Char_No == b.Expand_Char_No && a.Comm_No == b.Comm_No &&
         a.wel_mess1 == b.wel_mess1 && a.wel_mess2 == b.wel_mess2 && a.back_light == b.back_light;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchFile file;
  fuzz::SettingsAtDefaults s;
  std::string err;
  const SettingsFileResult loaded =
      LoadSettingsFile(file.Write(data, size), s.info, s.controls, err);
  if (!loaded.ok) {
    Check(s.Unchanged(), "a refused file changes nothing");
    Check(!loaded.message.empty() && loaded.icon == MB_ICONWARNING_OK, "refusal with a warning");
    Check(size != 0 || loaded.message == "Load Settings Error!", "an empty file");
    return 0;
  }
  Check(loaded.message == "Load Settings Success!" && loaded.icon == MB_ICONINFORMATION_OK,
        "success message");
  const SettingsFileResult saved = SaveSettingsFile(file.Path() + ".ini", s.info, err);
  Check(saved.ok, "the loaded record can be saved");
  fuzz::SettingsAtDefaults again;
  const SettingsFileResult reloaded = LoadSettingsFile(saved.path, again.info, again.controls, err);
  ::unlink(saved.path.c_str());
  Check(reloaded.ok, "a saved file loads");
  Check(SameSavedMembers(again.info, s.info), "the saved members load back as they were");
  Check(Snapshot(again.controls) == Snapshot(s.controls), "the controls show the same again");
  return 0;
}
