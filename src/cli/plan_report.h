#pragma once
// A profile's plan as a command shows it: "profile check" for a display
// not known yet, "apply --dry-run" for each port. Lines for people, or with
// --json the event "plan".
#include <optional>

#include "rollout/profile.h"

namespace lumora {

struct CliContext;

// The plan profile makes for a display of firmware displayVersion (nullopt:
// not read), headed by the profile's path, description and model.
void ShowPlan(CliContext& ctx, const Profile& profile, std::optional<int> displayVersion);

}  // namespace lumora
