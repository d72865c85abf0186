// apply PROFILE [--dry-run] [--ledger FILE] [--ledger-csv FILE]: one profile
// applied to the display on each --port at once, a line per unit, the table
// of the ports at the end, and a ledger line per unit.
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/apply_unit.h"
#include "cli/apply_watch.h"
#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/interrupt_watch.h"
#include "cli/multi_port_run.h"
#include "cli/plan_report.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_size.h"
#include "rollout/ledger.h"
#include "rollout/profile_reader.h"

namespace lumora {
namespace {

struct ApplyArgs {
  std::string profile;
  bool dryRun = false;
  std::string ledger;     // JSON lines
  std::string ledgerCsv;  // CSV
  bool watch = false;     // --watch: every display plugged in
};

// --dry-run: what each display would be given, with nothing sent. The
// firmware step stays in, as the display's version is not asked.
int PrintPlans(CliContext& ctx, const Profile& profile) {
  const auto show = [&profile](CliContext& portCtx) {
    ShowPlan(portCtx, profile, std::nullopt);
    return kExitOk;
  };
  const int code = ctx.ports.size() > 1
                       ? RunOnEachPort(ctx, ctx.progressInPlace, TerminalColumns(), show)
                       : show(ctx);
  ctx.messages->Note("--dry-run: nothing was sent");
  return code;
}

// One unit on portCtx's port, its ledger line once it ended.
int ApplyOnPort(CliContext& portCtx, const Profile& profile, UnitLedger& ledger) {
  const UnitRecord unit = ApplyProfileToPort(portCtx, profile);
  if (ledger.Keeps()) {
    if (const OpResult written = ledger.Append(unit); !written) {
      ReportFailure(portCtx, written);
      return kExitFailure;
    }
  }
  return unit.ok ? kExitOk : kExitFailure;
}

int RunApply(CliContext& ctx, const ApplyArgs& args) {
  if (ctx.ports.empty() && !args.watch) {
    return ReportUsageError(ctx,
                            "'apply' needs the displays' ports: give --port NAME (once for each "
                            "display) or set LUMORA_PORT ('lumora-cli ports' lists the ports)");
  }
  Profile profile;
  std::vector<std::string> warnings;
  const OpResult read = ReadProfile(args.profile, profile, &warnings);
  for (const std::string& warning : warnings) ctx.messages->Note("warning: " + warning);
  if (!read) return ReportFailure(ctx, read);
  if (ctx.ports.size() == 1) ctx.messages->SetPort(ctx.ports.front());
  if (args.dryRun) return PrintPlans(ctx, profile);
  // Refused before any unit is touched: a unit applied and not recorded
  // would be lost to the ledger.
  UnitLedger ledger;
  if (const OpResult opened = ledger.Open(args.ledger, args.ledgerCsv); !opened) {
    return ReportFailure(ctx, opened);
  }
  if (!ConfirmProfileFirmware(ctx, profile)) return kExitFailure;
  if (args.watch) return RunApplyWatch(ctx, profile, ledger);
  // A signal stops the unit at its next step (or its transfer at once) and
  // the unit is recorded, instead of ending the program between two steps.
  const InterruptWatch interrupts;
  const auto onPort = [&profile, &ledger](CliContext& portCtx) {
    return ApplyOnPort(portCtx, profile, ledger);
  };
  int code = kExitOk;
  if (ctx.ports.size() > 1) {
    code = RunOnEachPort(ctx, ctx.progressInPlace, TerminalColumns(), onPort);
  } else {
    code = onPort(ctx);
  }
  if (const int signal = InterruptWatch::Requested(); signal != 0) {
    return kExitStoppedBase + signal;
  }
  return code;
}

}  // namespace

void RegisterApplyCommand(CLI::App& app, CliContext& ctx) {
  auto args = std::make_shared<ApplyArgs>();
  CLI::App* sub = app.add_subcommand(
      "apply",
      "Apply a rollout profile to the display on each --port at once: firmware (asks first; "
      "--yes), fonts, character set, settings, brightness, restart, a version read");
  sub->add_option("PROFILE", args->profile, "The profile file (JSON; see 'profile check')")
      ->required();
  sub->add_flag("--dry-run", args->dryRun, "Print the plan for each port and send nothing");
  sub->add_flag("--watch", args->watch, kWatchHelp);
  sub->add_option("--ledger", args->ledger, "Append one JSON line per unit to FILE")
      ->type_name("FILE");
  sub->add_option("--ledger-csv", args->ledgerCsv, "Append one CSV line per unit to FILE")
      ->type_name("FILE");
  sub->callback([&ctx, args] {
    ctx.command = [args](CliContext& c) { return RunApply(c, *args); };
    // The ports are the command's own: one unit each, at once, each at the
    // speed it is found at with --baud auto.
    ctx.oneRunForAllPorts = true;
    ctx.commandName = "apply";
  });
}

}  // namespace lumora
