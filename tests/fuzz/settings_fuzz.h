#pragma once
// The starting point of the settings targets: the record and the controls
// as the window has them after start (the built-in defaults).
#include "settings/settings_json.h"
#include "settings_test_support.h"

namespace lumora::fuzz {

struct SettingsAtDefaults {
  SettingsAtDefaults() {
    LoadDefaultSettings(info, controls);
    infoBefore = info;
    controlsBefore = testing_support::Snapshot(controls);
  }
  // True when neither the record nor the controls changed since the start.
  bool Unchanged() const {
    return info == infoBefore && testing_support::Snapshot(controls) == controlsBefore;
  }

  TDisplayInfo info;
  SettingsControls controls;
  TDisplayInfo infoBefore;
  decltype(testing_support::Snapshot(SettingsControls{})) controlsBefore;
};

}  // namespace lumora::fuzz
