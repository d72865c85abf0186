#pragma once
// Reads a settings text into a staged record, which the caller stores and
// shows or drops: the reader writes neither the caller's record nor any
// control.
#include <string>

#include "common/bytes.h"
#include "settings/display_info.h"
#include "settings/settings_text_notes.h"

namespace lumora {

struct StagedSettings {
  // The text can be stored; else ErrStr says why: "Get Settings Error!" (an
  // empty text), "Parsing failed!" (no JSON: notes.syntaxError says where),
  // or "Get Settings Failed:" and the member's name and the reason.
  bool ok = false;
  std::string ErrStr;
  // The record the text leaves (members it lacks keep the start's values),
  // its welcome lines cut to the display's lines (20, 60). Only when ok.
  TDisplayInfo record;
  // When ok: the warnings about unknown members, welcome lines and a
  // back_light of no brightness.
  SettingsTextNotes notes;
};

// The whole text is checked; the blanks and control characters around the
// object are passed over. Of a repeated name the last occurrence counts.
StagedSettings ReadSettingsText(const Text& JSONStr, const TDisplayInfo& start);

// The same for the bytes of a settings file, which hold the text in the
// system's ANSI code page; a large file that is no settings text is refused
// without decoding it whole. A UTF-8 byte-order mark before the text is
// passed over; a UTF-16 one gives "Parsing failed!", with notes saying so.
StagedSettings ReadSettingsAnsi(const Bytes& ansiText, const TDisplayInfo& start);

}  // namespace lumora
