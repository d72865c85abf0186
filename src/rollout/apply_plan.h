#pragma once
// The steps a profile asks for, in the order they are safe to run on one
// display: firmware first (only when the display's version differs from the
// profile's), then the font sets, the character set and code page, the
// settings block, a restart, the brightness (which a restart sets back),
// and a version read to end.
// The same plan is printed by "profile check", by "apply --dry-run" and is
// carried out by "apply".
#include <optional>
#include <string>
#include <vector>

#include "rollout/profile.h"

namespace lumora {

enum class StepKind {
  kFirmware,
  kFonts,
  kCharset,
  kSettings,
  kBrightness,
  kRestart,
  kVersionRead,
};

struct PlanStep {
  StepKind kind = StepKind::kVersionRead;
  std::string name;    // the step's name in the ledger and JSON: "firmware", "fonts", ...
  std::string detail;  // what it sends, for the plan's line: "CP866, CP437 (2 sets)"
};

// The steps for profile on a display whose firmware version is
// displayVersion (nullopt: not read yet, so the firmware step is kept and
// decided when the unit is applied).
std::vector<PlanStep> PlanOf(const Profile& profile, std::optional<int> displayVersion);

// The plan as the lines a person reads, one step a line, numbered.
std::vector<std::string> PlanLines(const std::vector<PlanStep>& plan);

}  // namespace lumora
