#include "settings/settings_json.h"

#include <utility>

#include "settings/display_info_sync.h"
#include "settings/settings_reader.h"

namespace lumora {
namespace {

// Stores a staged record and shows it, or leaves both as they are; notes
// get the syntax error of a text that is no JSON, or the warnings of one
// that was stored.
bool StoreAndShow(StagedSettings staged, TDisplayInfo& info, SettingsControls& controls,
                  std::string& ErrStr, SettingsTextNotes* notes) {
  if (!staged.ok) {
    ErrStr = std::move(staged.ErrStr);
    if (notes && !staged.notes.syntaxError.empty()) {
      notes->syntaxError = std::move(staged.notes.syntaxError);
    }
    return false;
  }
  info = std::move(staged.record);
  if (notes) notes->warnings = std::move(staged.notes.warnings);
  ShowDisplayInfo(info, controls);
  ErrStr = "OK";
  return true;
}

}  // namespace

bool ExpSettingsJSON(const Text& JSONStr, TDisplayInfo& info, SettingsControls& controls,
                     std::string& ErrStr, SettingsTextNotes* notes) {
  return StoreAndShow(ReadSettingsText(JSONStr, info), info, controls, ErrStr, notes);
}

bool ExpSettingsJSONAnsi(const Bytes& ansiText, TDisplayInfo& info, SettingsControls& controls,
                         std::string& ErrStr, SettingsTextNotes* notes) {
  return StoreAndShow(ReadSettingsAnsi(ansiText, info), info, controls, ErrStr, notes);
}

bool LoadDefaultSettings(TDisplayInfo& info, SettingsControls& controls) {
  std::string err;
  return ExpSettingsJSON(GetDefaultSettings(), info, controls, err);
}

}  // namespace lumora
