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
// the current choice; ConnectDisplay's failure when that fails.
OpResult EnsureDisplayPort(SerialContext& ctx) {
  if (ctx.DisplayPort) return OpResult::Success();
  return ConnectDisplay(ctx, ctx.SelectedPort, ctx.SelectedBaud);
}

OpResult WriteFrame(SerialContext& ctx, const Bytes& frame) {
  TraceSent(frame);
  std::string errStr;
  const bool ok = SendComm(ctx.DisplayPort, frame, errStr);
  return {ok, errStr, {}};
}

OpResult ReadAnswer(SerialContext& ctx, Bytes& answer) {
  std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayAnswerWaitMs));
  std::string errStr;
  if (!ReadComm(ctx.DisplayPort, answer, errStr) || answer.empty()) {
    return OpResult::Failure("Failed to read data");
  }
  TraceReceived(answer);
  return OpResult::Success(errStr);
}

// Open, write one frame, close: the shape of every command without an answer.
OpResult SendFrame(SerialContext& ctx, const Bytes& frame) {
  if (OpResult opened = EnsureDisplayPort(ctx); !opened) return opened;
  DisplayPortCloser closer(ctx);
  return WriteFrame(ctx, frame);
}

}  // namespace

OpResult ReadFirmwareVersion(SerialContext& ctx, int& version) {
  version = -1;
  if (OpResult opened = EnsureDisplayPort(ctx); !opened) return opened;
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, FirmwareVersionQueryFrame());
  Bytes answer;
  if (OpResult read = ReadAnswer(ctx, answer)) {
    if (const std::optional<int> answered = FirmwareVersionOfAnswer(answer)) {
      version = *answered;
      return read;
    }
  }
  return OpResult::Failure("Read Version Error !");
}

OpResult InitializeDisplay(SerialContext& ctx) {
  if (OpResult opened = EnsureDisplayPort(ctx); !opened) return opened;
  DisplayPortCloser closer(ctx);
  OpResult written = WriteFrame(ctx, InitializeFrame());
  std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayAnswerWaitMs));
  written.ok = true;  // no answer is looked at, so a lost write is no failure either
  return written;
}

OpResult SendDateCheck(SerialContext& ctx, const std::string& stamp, const std::string& expected) {
  if (OpResult opened = EnsureDisplayPort(ctx); !opened) return opened;
  // A failed check must not leave the port held: the user may retry at once,
  // or start a transfer on the same device.
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, DateCheckFrame(stamp));
  Bytes answer;
  OpResult read = ReadAnswer(ctx, answer);
  if (!read) return read;
  if (DateCheckAnswerHex(answer) != expected) return OpResult::Failure("Check Error");
  closer.Keep();
  return read;
}

OpResult RestartDisplay(SerialContext& ctx) { return SendFrame(ctx, RestartFrame()); }

OpResult ClearDisplay(SerialContext& ctx) { return SendFrame(ctx, ClearFrame()); }

OpResult ShowText(SerialContext& ctx, const Bytes& text) { return SendFrame(ctx, TextFrame(text)); }

OpResult ShowTextAt(SerialContext& ctx, int row, int column, const Bytes& text) {
  return SendFrame(ctx, TextAtFrame(row, column, text));
}

OpResult SetBrightness(SerialContext& ctx, uint8_t level) {
  return SendFrame(ctx, BrightnessFrame(level));
}

OpResult SetInterChar(SerialContext& ctx, uint8_t number, int numbering) {
  return SendFrame(ctx, InterCharFrame(number, numbering));
}

OpResult SetCodePage(SerialContext& ctx, uint8_t number, int numbering) {
  return SendFrame(ctx, CodePageFrame(number, numbering));
}

OpResult SendRawBytes(SerialContext& ctx, const Bytes& data) { return SendFrame(ctx, data); }

}  // namespace lumora
