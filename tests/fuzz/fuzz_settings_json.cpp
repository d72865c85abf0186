// libFuzzer target for the settings reader (settings text in the ANSI code
// page to the record and the window's controls). Any input must be read
// without a crash; a refused input changes nothing; an accepted one, saved
// and read again, gives the same record. The bytes, read as a file and as
// the text they decode to, end alike (the file's reader decodes in chunks
// and places a syntax error by a decoding of its own).
#include <cstddef>
#include <cstdint>

#include "common/codepage.h"
#include "fuzz_support.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "settings_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  using fuzz::Check;
  fuzz::SettingsAtDefaults s;
  const Bytes file = fuzz::AsBytes(data, size);
  // A byte-order mark is the file's own matter, and no bytes are no text.
  const bool marked = file.starts_with("\xEF\xBB\xBF") || file.starts_with("\xFF\xFE") ||
                      file.starts_with("\xFE\xFF");
  if (!marked && !file.empty()) {
    const StagedSettings fromFile = ReadSettingsAnsi(file, s.info);
    const StagedSettings fromText =
        ReadSettingsText(CodePageToText(file, SystemAnsiCodePage()), s.info);
    Check(fromFile.ok == fromText.ok && fromFile.ErrStr == fromText.ErrStr &&
              fromFile.notes.syntaxError == fromText.notes.syntaxError &&
              fromFile.notes.warnings == fromText.notes.warnings &&
              (!fromFile.ok || fromFile.record == fromText.record),
          "a file reads as the text it holds");
  }
  std::string err;
  if (!ExpSettingsJSONAnsi(file, s.info, s.controls, err)) {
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
