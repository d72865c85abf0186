// doctor: what stands between this user and the display, on this machine,
// with the command that mends each problem. Reads only; sends nothing.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/json_events.h"
#include "cli/terminal_messages.h"
#include "common/tool_settings.h"
#include "serial/port_access_check.h"

namespace lumora {
namespace {

using Level = DoctorFinding::Level;

// The folder that stands for "/" while doctor reads the system (tests give a
// made-up machine); this machine when unset.
constexpr const char* kRootVariable = "LUMORA_DOCTOR_ROOT";

// Gives the prefix without trailing slashes: "/tmp/box//" becomes "/tmp/box". The loop keeps the
// last character, so "/" and "///" both end as "/", which is then emptied and gives the same root
// as an unset variable.
SystemRoot RootOfSystem() {
  const char* prefix = std::getenv(kRootVariable);
  std::string text = prefix != nullptr ? prefix : "";
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text == "/") text.clear();
  return SystemRoot{text};
}

// All three must match, so a file that changes only iv counts as having its own keys.
bool SameKeys(const ToolSettings& a, const ToolSettings& b) {
  return a.challenge_key == b.challenge_key && a.answer_key == b.answer_key && a.iv == b.iv;
}

// The tool settings file: where it is, whether it parses, and whose keys the
// device check uses (their names only, never their values).
std::vector<DoctorFinding> CheckToolSettings(const CliContext& ctx) {
  // A path given with --config makes a missing file a problem; the default path may be missing and
  // still be reported as ok.
  const bool named = !ctx.configPath.empty();
  const std::string path = named ? ctx.configPath : DefaultToolSettingsPath();
  std::vector<DoctorFinding> out;
  // Fills in the subject these findings share; without a fix that text stays empty and
  // ShowFindings prints no fix line.
  const auto add = [&out](const std::string& check, Level level, std::string text,
                          std::string fix = {}) {
    out.push_back(DoctorFinding{"settings", check, level, std::move(text), std::move(fix)});
  };
  ToolSettings tool;
  std::string err;
  std::error_code ec;
  // exists leaves ec clear for a file that is merely absent. When the look itself fails, ec is set
  // and LoadToolSettings is tried instead, so the path is not reported as missing.
  if (!std::filesystem::exists(path, ec) && !ec) {
    if (named) {
      add("file", Level::kProblem, path + " (given with --config) is not there",
          "give the path of an existing file, or leave --config out");
    } else {
      add("file", Level::kOk, path + " is not there: the built-in settings are used");
    }
    // The built-in settings stand in for the absent file, so the comparison of keys below finds
    // them equal.
    tool = DefaultToolSettings();
  } else if (!LoadToolSettings(path, tool, err)) {
    add("file", Level::kProblem,
        err +
            (named ? " (lumora-cli refuses to run with it)" : " (the built-in settings are used)"),
        "correct " + path + " or remove it");
  } else {
    add("file", Level::kOk, path + " parses");
  }
  if (SameKeys(tool, DefaultToolSettings())) {
    add("keys", Level::kOk, "the device check uses the built-in keys");
  } else {
    add("keys", Level::kOk,
        "the device check uses the keys of " + path +
            " (they must be the display's own: a wrong one fails the check)");
  }
  return out;
}

const char* LevelWord(Level level) {
  switch (level) {
    case Level::kOk:
      return "ok";
    case Level::kNote:
      return "note";
    case Level::kProblem:
      return "problem";
  }
  // The switch covers the three levels; this return is for a value outside them.
  return "";
}

// Each finding as its lines for people and, with --json, a "doctor_finding"
// event.
void ShowFindings(CliContext& ctx, const std::vector<DoctorFinding>& findings, bool aboutAPort) {
  for (const DoctorFinding& f : findings) {
    std::string text = std::string("  ") + LevelWord(f.level) + ": " + f.text;
    EventMembers members = EventMembers::object();
    // A port's finding carries the port's name in "port" and the fixed word "port" as its subject;
    // any other keeps its own subject, such as "settings", and has no "port" member.
    if (aboutAPort) members["port"] = f.subject;
    members["subject"] = aboutAPort ? "port" : f.subject;
    members["check"] = f.check;
    members["level"] = LevelWord(f.level);
    members["text"] = f.text;
    if (!f.fix.empty()) {
      members["fix"] = f.fix;
      text += "\n    fix: " + f.fix;
    }
    ShowResult(ctx, "doctor_finding", members, text);
  }
}

// Notes are left out, so finding no serial port, which is only a note, does not by itself change
// the exit code.
int CountProblems(const std::vector<DoctorFinding>& findings) {
  int count = 0;
  for (const DoctorFinding& f : findings) count += f.level == Level::kProblem ? 1 : 0;
  return count;
}

int RunDoctor(CliContext& ctx) {
  std::ostream& out = ctx.messages->out();
  const SystemRoot root = RootOfSystem();
  const bool machineChecks = MachineChecksApply();
  // Read once and shared by the checks of each port and of the machine; left at its defaults where
  // those checks do not apply.
  const MachineFacts machine = machineChecks ? ReadMachineFacts(root) : MachineFacts{};
  const std::vector<std::string> ports = ctx.ports.empty() ? ListPortsBelow(root) : ctx.ports;
  int problems = 0;
  for (const std::string& port : ports) {
    const PortFacts facts = ReadPortFacts(root, machine, port);
    ShowResult(ctx, "doctor_port", {{"port", port}, {"description", facts.description}},
               port + (facts.description.empty() ? "" : ": " + facts.description));
    // The port has been listed by now; only its checks are skipped.
    if (!machineChecks) continue;
    const std::vector<DoctorFinding> findings = CheckPort(machine, facts);
    ShowFindings(ctx, findings, true);
    problems += CountProblems(findings);
  }
  out << "This machine:\n";
  std::vector<DoctorFinding> system;
  if (ports.empty()) {
    system.push_back({"system", "ports", Level::kNote,
                      "no serial port found: plug the display's adapter in", ""});
  }
  if (machineChecks) {
    // The returned vector is a temporary that lives until the loop ends, so its elements can be
    // moved out.
    for (DoctorFinding& f : CheckMachine(machine)) system.push_back(std::move(f));
  } else {
    system.push_back({"system", "platform", Level::kNote,
                      "the checks of access, ModemManager, brltty and latency concern Linux only",
                      ""});
  }
  ShowFindings(ctx, system, false);
  problems += CountProblems(system);
  out << "Tool settings:\n";
  const std::vector<DoctorFinding> settings = CheckToolSettings(ctx);
  ShowFindings(ctx, settings, false);
  problems += CountProblems(settings);
  // Problems of ports, machine and settings are summed: two on one port and one in the settings
  // give 3, the text "3 problems found" and kExitFailure.
  ShowResult(ctx, "doctor_end", {{"problems", problems}},
             problems == 0 ? std::string("No problems found.")
                           : std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
                                 " found; the fix: line under each one mends it.");
  return problems == 0 ? kExitOk : kExitFailure;
}

}  // namespace

void RegisterDoctorCommand(CLI::App& app, CliContext& ctx) {
  CLI::App* doctor = app.add_subcommand(
      "doctor",
      "Check what stands between this user and the serial ports (each port, or each --port): "
      "access, ModemManager, brltty, latency, and the tool settings file; exit 1 on a problem");
  // One report for all ports given, and the settings file is one of its
  // checks, so a faulty one does not stop it.
  doctor->callback([&ctx] {
    // Parsing only stores the command and its flags; the checks run when ctx.command is called.
    ctx.command = RunDoctor;
    ctx.oneRunForAllPorts = true;
    ctx.readsSettingsItself = true;
  });
}

}  // namespace lumora
