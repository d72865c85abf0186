/*
 * Runs display commands over the serial port held in the context. Each command reuses an open
 * DisplayPort or opens the selected one, writes a frame, and lets a scope guard close the port on
 * the way out. The firmware query and the date check also read an answer and judge it. Only a
 * passed date check leaves the port open, for a following command to use.
 */
#include "display/display_commands.h"

#include <chrono>
#include <optional>
#include <thread>

#include "common/hex.h"
#include "common/trace.h"
#include "display/display_frames.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

// Closes DisplayPort when the operation ends, on every way out (also when an
// error is raised during the exchange), unless Keep() was called.
class DisplayPortCloser {
 public:
  // Create it only after the port has been opened; ctx must outlive it, as just a reference is
  // held.
  explicit DisplayPortCloser(SerialContext& ctx) : ctx_(ctx) {}
  ~DisplayPortCloser() {
    if (close_) DisconnectDisplay(ctx_);
  }
  DisplayPortCloser(const DisplayPortCloser&) = delete;
  DisplayPortCloser& operator=(const DisplayPortCloser&) = delete;
  void Keep() { close_ = false; }

 private:
  SerialContext& ctx_;
  bool close_ = true;
};

// Uses the opening a passed date check left behind, or opens the port with
// the current choice. False with the open error text when that fails.
bool EnsureDisplayPort(SerialContext& ctx, std::string& errStr, OpenFailure* openFailure) {
  // Reset first, so that reusing an open port does not leave an older failure in the caller's
  // record.
  if (openFailure != nullptr) *openFailure = {};
  // An open port is taken as it is: the selected port and baud rate matter only when a new opening
  // is made.
  if (ctx.DisplayPort) return true;
  return ConnectDisplay(ctx, ctx.SelectedPort, ctx.SelectedBaud, errStr, openFailure) ==
         PortOpenResult::Opened;
}

bool WriteFrame(SerialContext& ctx, const Bytes& frame, std::string& errStr) {
  TraceSent(frame);
  return SendComm(ctx.DisplayPort, frame, errStr);
}

bool ReadAnswer(SerialContext& ctx, Bytes& answer, std::string& errStr) {
  // A fixed pause gives the display time to answer before the single read; nothing here retries.
  std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayAnswerWaitMs));
  // An empty read counts as a failure too, and the fixed text replaces whatever ReadComm reported.
  if (!ReadComm(ctx.DisplayPort, answer, errStr) || answer.empty()) {
    errStr = "Failed to read data";
    return false;
  }
  TraceReceived(answer);
  return true;
}

// Open, write one frame, close: the shape of every command without an answer.
bool SendFrame(SerialContext& ctx, const Bytes& frame, std::string& errStr,
               OpenFailure* openFailure) {
  // A failed open returns before the guard exists, so no close is attempted and the open error
  // text stays in errStr.
  if (!EnsureDisplayPort(ctx, errStr, openFailure)) return false;
  DisplayPortCloser closer(ctx);
  return WriteFrame(ctx, frame, errStr);
}

}  // namespace

bool ReadFirmwareVersion(SerialContext& ctx, int& version, std::string& errStr,
                         OpenFailure* openFailure) {
  // Set before anything can fail, so version is -1 after every false return.
  version = -1;
  if (!EnsureDisplayPort(ctx, errStr, openFailure)) return false;
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, FirmwareVersionQueryFrame(), errStr);
  Bytes answer;
  if (ReadAnswer(ctx, answer, errStr)) {
    if (const std::optional<int> answered = FirmwareVersionOfAnswer(answer)) {
      version = *answered;
      return true;
    }
  }
  // Reached when no answer came or when it held no version; this text replaces the one from
  // ReadAnswer. A failed open returned earlier and keeps its own text.
  errStr = "Read Version Error !";
  return false;
}

bool InitializeDisplay(SerialContext& ctx, std::string& errStr, OpenFailure* openFailure) {
  if (!EnsureDisplayPort(ctx, errStr, openFailure)) return false;
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, InitializeFrame(), errStr);
  // The port stays open during this pause, since closer acts only on return. No answer is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayAnswerWaitMs));
  return true;
}

bool SendDateCheck(SerialContext& ctx, const std::string& stamp, const std::string& expected,
                   std::string& errStr, OpenFailure* openFailure) {
  errStr.clear();
  if (!EnsureDisplayPort(ctx, errStr, openFailure)) return false;
  // A failed check must not leave the port held: the user may retry at once,
  // or start a transfer on the same device.
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, DateCheckFrame(stamp), errStr);
  Bytes answer;
  if (!ReadAnswer(ctx, answer, errStr)) return false;
  // Compared as text, so expected must match the form DateCheckAnswerHex gives, letter case
  // included.
  if (DateCheckAnswerHex(answer) != expected) {
    errStr = "Check Error";
    return false;
  }
  // Only a match gets here; the next EnsureDisplayPort then finds the port open and does not
  // connect again.
  closer.Keep();
  return true;
}

bool RestartDisplay(SerialContext& ctx, std::string& errStr, OpenFailure* openFailure) {
  return SendFrame(ctx, RestartFrame(), errStr, openFailure);
}

bool ClearDisplay(SerialContext& ctx, std::string& errStr, OpenFailure* openFailure) {
  return SendFrame(ctx, ClearFrame(), errStr, openFailure);
}

bool ShowText(SerialContext& ctx, const Bytes& text, std::string& errStr,
              OpenFailure* openFailure) {
  return SendFrame(ctx, TextFrame(text), errStr, openFailure);
}

bool ShowTextAt(SerialContext& ctx, int row, int column, const Bytes& text, std::string& errStr,
                OpenFailure* openFailure) {
  return SendFrame(ctx, TextAtFrame(row, column, text), errStr, openFailure);
}

bool SetBrightness(SerialContext& ctx, uint8_t level, std::string& errStr,
                   OpenFailure* openFailure) {
  return SendFrame(ctx, BrightnessFrame(level), errStr, openFailure);
}

bool SetInterChar(SerialContext& ctx, uint8_t number, int numbering, std::string& errStr,
                  OpenFailure* openFailure) {
  return SendFrame(ctx, InterCharFrame(number, numbering), errStr, openFailure);
}

bool SetCodePage(SerialContext& ctx, uint8_t number, int numbering, std::string& errStr,
                 OpenFailure* openFailure) {
  return SendFrame(ctx, CodePageFrame(number, numbering), errStr, openFailure);
}

// Unlike the commands above, data goes out exactly as given, with no frame built around it.
bool SendRawBytes(SerialContext& ctx, const Bytes& data, std::string& errStr,
                  OpenFailure* openFailure) {
  return SendFrame(ctx, data, errStr, openFailure);
}

}  // namespace lumora
