/*
 * Shows a profile's plan as text and as a "plan" event, both built from the same PlanOf result, so
 * they cannot disagree about the steps. ShowResult then delivers them.
 */
#include "cli/plan_report.h"

#include "cli/cli_context.h"
#include "cli/json_events.h"
#include "common/display_text.h"
#include "rollout/apply_plan.h"

namespace lumora {

void ShowPlan(CliContext& ctx, const Profile& profile, std::optional<int> displayVersion) {
  const std::vector<PlanStep> plan = PlanOf(profile, displayVersion);
  // The names of the profile's files reach the terminal.
  std::string text = "Profile " + ControlsEscaped(profile.path);
  if (!profile.description.empty()) text += ": " + profile.description;
  if (!profile.model.empty()) text += "\nFor the model " + profile.model + " only";
  text += "\nPlan for each display:";
  for (const std::string& line : PlanLines(plan)) text += "\n  " + ControlsEscaped(line);
  EventMembers steps = EventMembers::array();
  // The event takes name and detail as they are, without the escaping the text lines get.
  for (const PlanStep& step : plan) steps.push_back({{"name", step.name}, {"detail", step.detail}});
  EventMembers members = {{"profile", profile.path}};
  // An empty description or model is left out, so a reader of the event must not count on either
  // member.
  if (!profile.description.empty()) members["description"] = profile.description;
  if (!profile.model.empty()) members["model"] = profile.model;
  members["steps"] = steps;
  ShowResult(ctx, "plan", members, text);
}

}  // namespace lumora
