// profile check PROFILE: reads a rollout profile whole, says what is wrong
// with it (file, line and column) or prints the plan it makes for a
// display, and sends nothing.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/plan_report.h"
#include "cli/terminal_messages.h"
#include "rollout/profile_reader.h"

namespace lumora {
namespace {

int RunProfileCheck(CliContext& ctx, const std::string& path) {
  Profile profile;
  std::vector<std::string> warnings;
  const OpResult read = ReadProfile(path, profile, &warnings);
  for (const std::string& warning : warnings) ctx.messages->Note("warning: " + warning);
  if (!read) return ReportFailure(ctx, read);
  // The display's version is not known here: the firmware step is kept and
  // decided when a display is applied.
  ShowPlan(ctx, profile, std::nullopt);
  ctx.messages->Note("the profile is good; nothing was sent");
  return kExitOk;
}

}  // namespace

void RegisterProfileCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* profile = app.add_subcommand("profile", "Rollout profiles: check one");
  profile->require_subcommand(1);
  auto path = std::make_shared<std::string>();
  CLI::App* check = profile->add_subcommand(
      "check", "Read a profile, say what is wrong with it or print its plan (sends nothing)");
  check->add_option("PROFILE", *path, "The profile file (JSON)")->required();
  // One check, whatever --port says: it talks to no display.
  check->callback([&ctx, path] {
    ctx.command = [path](CliContext& c) { return RunProfileCheck(c, *path); };
    ctx.needsPort = false;
    ctx.oneRunForAllPorts = true;
  });
}

}  // namespace lumora
