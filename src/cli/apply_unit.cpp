#include "cli/apply_unit.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#include "cli/cli_context.h"
#include "cli/column_table.h"
#include "cli/command_steps.h"
#include "cli/interrupt_watch.h"
#include "cli/json_events.h"
#include "cli/speed_detect.h"
#include "cli/terminal_messages.h"
#include "common/blank_range.h"
#include "common/display_text.h"
#include "common/local_time.h"
#include "common/string_list.h"
#include "display/display_commands.h"
#include "download/chosen_file.h"
#include "download/flash_catalogue.h"
#include "rollout/apply_plan.h"
#include "serial/port_description.h"
#include "settings/catalogue.h"
#include "settings/settings_controls.h"
#include "transfer/transfer_connection.h"

namespace lumora {
namespace {

using UnitClock = std::chrono::steady_clock;

double SecondsSince(UnitClock::time_point start) {
  return std::chrono::duration<double>(UnitClock::now() - start).count();
}

// Model queries before a display counts as silent, as a run's preparation
// asks (about ten seconds); a whole name, known or not, ends them.
constexpr int kModelQueries = 51;
constexpr int kModelQueryPauseMs = 100;

// What the display says it is, asked at the chosen speed. named: the name
// it gave, known or not.
StepEnd ReadModel(CliContext& ctx, std::string& named) {
  SerialContext& serial = ctx.serial;
  if (const OpResult opened = OpenTransferPort(serial, serial.SelectedPort, serial.SelectedBaud);
      !opened) {
    return FailedStep(ctx, opened);
  }
  std::string err;
  bool known = false;
  // A signal ends the queries of a silent display rather than ten seconds on.
  for (int query = 0;
       query < kModelQueries && !known && named.empty() && InterruptWatch::Requested() == 0;
       ++query) {
    if (query > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kModelQueryPauseMs));
    known = DetectModel(serial, err, named);
  }
  CloseTransferPort(serial);
  if (known || !named.empty()) return {};
  return FailedStep(ctx, OpResult::Failure(err), FailureKind::kNoAnswer);
}

// The unit's first step: the model (which must be the profile's) and the
// firmware version before anything is written.
StepEnd CheckDisplay(CliContext& ctx, const Profile& profile, UnitRecord& unit) {
  std::string named;
  StepEnd read = ReadModel(ctx, named);
  // The display's bytes go to the ledger and the log: made safe as shown.
  unit.model = SafeDisplayText(named);
  if (!read.Ok()) return read;
  if (!profile.model.empty() && named != profile.model) {
    return FailedStep(ctx,
                      OpResult::Failure("the display is a " + unit.model + ", the profile is for " +
                                        profile.model + "; nothing was written"));
  }
  int version = -1;
  // A display that names itself yet keeps its version to itself is still
  // set up; the firmware step then writes the profile's firmware.
  if (ReadFirmwareVersion(ctx.serial, version)) unit.firmwareBefore = version;
  return {};
}

StepEnd WriteFirmware(CliContext& ctx, const Profile& profile, const UnitRecord& unit) {
  ChosenFile chosen;
  if (const std::string refused = ReadChosenFile({kFirmwareRow}, profile.firmware->file, chosen);
      !refused.empty()) {
    return FailedStep(ctx, OpResult::Failure(refused));
  }
  return WriteFlashItem(ctx, kFirmwareRow, chosen, {}, unit.firmwareBefore);
}

StepEnd SendCharset(CliContext& ctx, const ProfileCharset& charset) {
  int codePageRow = charset.codePageRow;
  if (codePageRow < 0) {  // the character set's own, as the group chooses it
    SettingsControls controls;
    controls.SelectInterChar(charset.interCharRow);
    codePageRow = controls.rg_Down_CodePage;
  }
  if (charset.interCharRow < 0 || codePageRow < 0) {
    return FailedStep(ctx, OpResult::Failure("the profile's character set has no code page"));
  }
  return SendCharsetRows(ctx, charset.interCharRow, codePageRow, charset.numberingIfUnread);
}

StepEnd DownloadSettings(CliContext& ctx, const Profile& profile) {
  const std::string& from = profile.settingsFile.empty() ? profile.path : profile.settingsFile;
  // The profile's reader refused lines of a settings file that look like
  // UTF-8; the lines it took as text are in their code page already.
  StepEnd sent = DownloadSettingsRecord(ctx, *profile.settings, from, true);
  if (!sent.Ok()) return sent;
  // The display takes the block's speed at once; the steps after it speak
  // at that speed.
  const int32_t row = IndexOfBaudRate(profile.settings->Baud_Rate);
  if (row >= 0 && BaudRates[row].BitsPerSecond != ctx.serial.SelectedBaud) {
    ctx.serial.SelectedBaud = BaudRates[row].BitsPerSecond;
    ctx.messages->Note("the display now listens at " + std::to_string(ctx.serial.SelectedBaud) +
                       " baud, as the settings say");
  }
  return sent;
}

// A restarted display hears nothing until it has started again: the steps
// after it wait until it answers.
StepEnd Restart(CliContext& ctx) {
  if (const OpResult sent = RestartDisplay(ctx.serial); !sent) return FailedStep(ctx, sent);
  const DisplayStanding standing =
      WaitForDisplayStanding(ctx.serial, ctx.serial.SelectedBaud, kDisplayBackWait);
  if (standing.answered) return {};
  return StepEnd{ReportFailure(ctx, "the display did not answer after its restart"),
                 "the display did not answer after its restart", standing};
}

// The version once the display is back (after a restart it takes a moment
// to answer); the firmware a profile brings must be the one running.
StepEnd ReadVersionAfter(CliContext& ctx, const Profile& profile, UnitRecord& unit) {
  const DisplayStanding standing =
      WaitForDisplayStanding(ctx.serial, ctx.serial.SelectedBaud, kDisplayBackWait);
  StepEnd end;
  end.standing = standing;
  if (!standing.answered) {
    end.code = kExitFailure;
    end.error = standing.openError.empty() ? "the display did not answer its version query"
                                           : standing.openError;
    ctx.messages->ShowMessageBox(end.error, MB_ICONERROR_OK);
    return end;
  }
  unit.firmwareAfter = standing.version;
  if (profile.firmware && standing.version != profile.firmware->version) {
    end.code = kExitFailure;
    end.error = "the display runs firmware version " + std::to_string(standing.version) +
                ", the profile's is " + std::to_string(profile.firmware->version);
    ctx.messages->ShowMessageBox(end.error, MB_ICONERROR_OK);
  }
  return end;
}

StepEnd RunStep(CliContext& ctx, const Profile& profile, const PlanStep& step, UnitRecord& unit) {
  switch (step.kind) {
    case StepKind::kFirmware:
      return WriteFirmware(ctx, profile, unit);
    case StepKind::kFonts:
      return WriteFontSets(
          ctx, profile.fonts == ProfileFonts::kAll ? std::vector<int>{} : profile.fontRows, {},
          false);
    case StepKind::kCharset:
      return SendCharset(ctx, *profile.charset);
    case StepKind::kSettings:
      return DownloadSettings(ctx, profile);
    case StepKind::kBrightness:
      return SetBrightnessItem(ctx, *profile.brightnessItem);
    case StepKind::kRestart:
      return Restart(ctx);
    case StepKind::kVersionRead:
      return ReadVersionAfter(ctx, profile, unit);
  }
  return FailedStep(ctx, OpResult::Failure("unknown step " + step.name));
}

// Runs fn as the step named name of unit; false when it failed. standing:
// where the step left the display, when it says.
bool TakeStep(UnitRecord& unit, const std::string& name, std::optional<DisplayStanding>& standing,
              const std::function<StepEnd()>& fn) {
  const auto started = UnitClock::now();
  const StepEnd end = fn();
  // A fixed message may come with blanks around it (" Error opening serial
  // port!"); the record keeps its words.
  const auto [first, last] = BlankTrimmedRange(end.error);
  std::string error = end.error.substr(first, last - first);
  if (!end.Ok() && error.empty()) error = name + " failed";
  unit.steps.push_back(StepRecord{name, end.Ok(), SecondsSince(started), error});
  standing = end.standing;
  if (!end.Ok()) unit.error = error;
  return end.Ok();
}

}  // namespace

bool ConfirmProfileFirmware(CliContext& ctx, const Profile& profile) {
  if (!profile.firmware) return true;
  const std::string& file = profile.firmware->file;
  ChosenFile chosen;
  if (const std::string refused = ReadChosenFile({kFirmwareRow}, file, chosen); !refused.empty()) {
    ReportFailure(ctx, refused);
    return false;
  }
  if (chosen.data.empty()) {  // a run would pass over it without a word
    ReportFailure(ctx, "Cannot use " + file + ": the file is empty");
    return false;
  }
  // A watch asks before any display is plugged in.
  const std::string where =
      ctx.ports.empty() ? std::string("every port plugged in") : JoinStrings(ctx.ports);
  ctx.messages->Note("the firmware is written only to a display that runs another version than " +
                     std::to_string(profile.firmware->version));
  if (ctx.messages->ShowMessageBox(FirmwareQuestion(file, chosen.data.size(), where),
                                   MB_ICONQUESTION_YESNO) != ID_YES) {
    ctx.messages->Note("Nothing was sent.");
    return false;
  }
  return true;
}

UnitRecord ApplyProfileToPort(CliContext& portCtx, const Profile& profile,
                              const std::function<void(UnitRecord&)>& beforeEnd) {
  const auto started = UnitClock::now();
  // The font step writes the profile's signs with those the tool records:
  // a cell shows one sign and a sign takes one cell, the profile's where
  // both name it (the tool settings may spell the page "cp866").
  for (const auto& [page, cells] : profile.glyphs) {
    for (auto& [toolPage, toolSigns] : portCtx.tool.glyphs) {
      if (FindCodePageByName(toolPage) != FindCodePageByName(page)) continue;
      std::erase_if(toolSigns, [&cells = cells](const auto& entry) {
        return std::any_of(cells.begin(), cells.end(), [&entry](const auto& taken) {
          return taken.first == entry.first || taken.second == entry.second;
        });
      });
    }
    for (const auto& [sign, cell] : cells) portCtx.tool.glyphs[page][sign] = cell;
  }
  UnitRecord unit;
  unit.port = portCtx.serial.SelectedPort;
  const PortDescription description = DescribePort(unit.port);
  if (description.usb) {
    unit.usbIds = description.usbId;
    unit.usbSerial = description.serial;
  }
  std::optional<DisplayStanding> standing;
  bool ok = true;
  // --baud auto: each display is asked at the speed it answers at.
  if (portCtx.autoBaud) {
    ok = TakeStep(unit, "speed", standing, [&] {
      return ChooseSpeedByAsking(portCtx)
                 ? StepEnd{}
                 : StepEnd{kExitFailure, "the display answered at none of the speeds", {}};
    });
  }
  if (ok) {
    ok = TakeStep(unit, "model", standing, [&] { return CheckDisplay(portCtx, profile, unit); });
  }
  // Also when the display's check failed, to say how many steps were left.
  const std::vector<PlanStep> plan = PlanOf(profile, unit.firmwareBefore);
  if (ok) {
    for (const PlanStep& step : plan) {
      ok = TakeStep(unit, step.name, standing, [&] {
        // A signal caught while the unit runs ends it before its next step.
        if (const int signal = InterruptWatch::Requested(); signal != 0) {
          return FailedStep(
              portCtx, OpResult::Failure(std::string("stopped by ") + InterruptSignalName(signal) +
                                         " before this step"));
        }
        return RunStep(portCtx, profile, step, unit);
      });
      if (!ok) break;
    }
  }
  // The plan's steps, and the display's check (and speed search) before them.
  unit.stepsPlanned = static_cast<int>(plan.size() + (portCtx.autoBaud ? 2 : 1));
  unit.ok = ok;
  // The last step said where the display stands when it was a transfer run
  // or the version read; after any other, it is asked.
  if (!standing) standing = ReadDisplayStanding(portCtx.serial, portCtx.serial.SelectedBaud);
  unit.standing = StandingLine(*standing);
  unit.seconds = SecondsSince(started);
  unit.time = IsoLocalTime(std::chrono::system_clock::now());
  if (beforeEnd) beforeEnd(unit);
  const std::string line = UnitLine(unit, !portCtx.linesNamePort);
  EmitUnitEnd(portCtx, unit);
  portCtx.messages->LogResult(line);
  portCtx.messages->out() << line << '\n' << std::flush;
  return unit;
}

std::string UnitLine(const UnitRecord& unit, bool withPort) {
  std::string line = withPort ? unit.port + ": " : std::string();
  const size_t run = unit.steps.size();
  if (unit.ok) {
    line += "ok, " + std::to_string(run) + (run == 1 ? " step, " : " steps, ");
  } else {
    const std::string at = run == 0 ? std::string("start") : unit.steps.back().name;
    line += "failed at " + at + " (" + unit.error + ") after " + std::to_string(run) + " of " +
            std::to_string(unit.stepsPlanned) + " steps, ";
  }
  return line + SecondsText(unit.seconds) + "; " + unit.standing;
}

}  // namespace lumora
