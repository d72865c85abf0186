#include "download/display_recovery.h"

#include "common/clock.h"
#include "common/shell_word.h"
#include "common/stop_signal.h"
#include "common/trace.h"
#include "display/display_commands.h"
#include "display/display_frames.h"
#include "download/download_run.h"
#include "serial/port_connection.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

// The pause between two version reads of a display that did not answer yet.
constexpr std::chrono::milliseconds kReadAgainPause{300};
// The port stays at 115200 this long after the restart: the frame must have
// left the line before it changes speed, and the display starts again.
constexpr std::chrono::milliseconds kAfterRestartPause{300};

// Sets ctx.SelectedBaud for one operation and puts the user's choice back.
class BaudForNow {
 public:
  BaudForNow(SerialContext& ctx, int baud) : ctx_(ctx), chosen_(ctx.SelectedBaud) {
    ctx_.SelectedBaud = baud;
  }
  ~BaudForNow() { ctx_.SelectedBaud = chosen_; }
  BaudForNow(const BaudForNow&) = delete;
  BaudForNow& operator=(const BaudForNow&) = delete;

 private:
  SerialContext& ctx_;
  const int32_t chosen_;
};

// The operations open the port at SelectedBaud only when DisplayPort is
// closed: one left open would be used at whatever speed it has.
void CloseDisplayPort(SerialContext& ctx) {
  if (ctx.DisplayPort) DisconnectDisplay(ctx);
}

std::string OpenErrorText(const OpResult& failed) {
  std::string text = failed.error;
  text.erase(0, text.find_first_not_of(' '));
  if (!failed.openFailure.reason.empty()) text += " (" + failed.openFailure.reason + ")";
  return text;
}

// The restart frame at 115200, the port held open until it has left.
OpResult RestartAtTransferSpeed(SerialContext& ctx) {
  if (OpResult opened = ConnectDisplay(ctx, ctx.SelectedPort, kTransferBaud); !opened) {
    return opened;
  }
  const Bytes frame = RestartFrame();
  TraceSent(frame);
  std::string errStr;
  SendComm(ctx.DisplayPort, frame, errStr);
  SleepMs(static_cast<int>(kAfterRestartPause.count()));
  DisconnectDisplay(ctx);
  return OpResult::Success();
}

}  // namespace

DisplayStanding ReadDisplayStanding(SerialContext& ctx, int baud) {
  DisplayStanding standing;
  standing.baud = baud;
  standing.port = ctx.SelectedPort;
  CloseDisplayPort(ctx);
  const BaudForNow atBaud(ctx, baud);
  int version = -1;
  const OpResult read = ReadFirmwareVersion(ctx, version);
  if (read.openFailure.failed) {
    standing.openError = OpenErrorText(read);
    return standing;
  }
  standing.answered = read.ok;
  standing.version = read.ok ? version : -1;
  return standing;
}

DisplayStanding WaitForDisplayStanding(SerialContext& ctx, int baud,
                                       std::chrono::milliseconds bound) {
  const auto deadline = CurrentClock().Now() + bound;
  for (;;) {
    DisplayStanding standing = ReadDisplayStanding(ctx, baud);
    if (standing.answered || !standing.openError.empty()) return standing;
    if (CurrentClock().Now() + kReadAgainPause >= deadline) return standing;
    // A stop ends the wait at once, as it ends every wait of a transfer.
    if (!PauseUnlessStopped(static_cast<int>(kReadAgainPause.count()), ctx.StopRequested)) {
      return standing;
    }
  }
}

DisplayStanding BringDisplayBack(SerialContext& ctx, int userBaud,
                                 const std::function<void(const std::string&)>& step) {
  const auto say = [&step](const std::string& text) {
    if (step) step(text);
  };
  say("Restarting the display at " + std::to_string(kTransferBaud) +
      " baud: it takes its own speed again");
  CloseDisplayPort(ctx);
  const OpResult restarted = RestartAtTransferSpeed(ctx);
  if (!restarted) {
    DisplayStanding standing;
    standing.baud = userBaud;
    standing.port = ctx.SelectedPort;
    standing.openError = OpenErrorText(restarted);
    say("Cannot open " + ctx.SelectedPort + ": " + standing.openError + "; nothing was sent");
    return standing;
  }
  say("Waiting for the display to answer at " + std::to_string(userBaud) + " baud");
  return WaitForDisplayStanding(ctx, userBaud, kDisplayBackWait);
}

DisplayStanding AwaitNewFirmware(SerialContext& ctx, int baud, std::optional<int> before,
                                 const std::function<void(const std::string&)>& step) {
  const auto say = [&step](const std::string& text) {
    if (step) step(text);
  };
  say("Waiting up to " + std::to_string(kFirmwareBackWait.count() / 1000) +
      " s for the display to start its new firmware");
  const DisplayStanding after = WaitForDisplayStanding(ctx, baud, kFirmwareBackWait);
  const std::string was =
      "Firmware version before the write: " + (before ? std::to_string(*before) : "unknown");
  say(after.answered ? was + ", after it: " + std::to_string(after.version)
                     : was + "; the display did not answer after it");
  return after;
}

std::string StandingLine(const DisplayStanding& standing) {
  const std::string on = standing.port.empty() ? "" : " on " + standing.port;
  if (standing.answered) {
    return "The display" + on + " answers at " + std::to_string(standing.baud) +
           " baud, firmware version " + std::to_string(standing.version) + ".";
  }
  const std::string find = "'lumora-cli --port " + ShellWord(standing.port) + " detect'";
  if (!standing.openError.empty()) {
    return "The display" + on + " was not asked: the port did not open (" + standing.openError +
           "); once it is back, " + find + " finds its speed.";
  }
  return "The display" + on + " did not answer at " + std::to_string(standing.baud) + " baud; " +
         find + " finds its speed.";
}

}  // namespace lumora
