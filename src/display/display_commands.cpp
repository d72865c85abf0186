#include "display/display_commands.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/hex.h"
#include "common/trace.h"

namespace lumora {
namespace {

// Closes DisplayPort when the operation ends, on every way out (also when an
// error is raised during the exchange), unless Keep() was called.
class DisplayPortCloser {
 public:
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
bool EnsureDisplayPort(SerialContext& ctx, std::string& errStr) {
  if (ctx.DisplayPort) return true;
  return ConnectDisplay(ctx, ctx.SelectedPort, ctx.SelectedBaud, errStr) == kOpenOk;
}

bool WriteFrame(SerialContext& ctx, const Bytes& frame, std::string& errStr) {
  if (!frame.empty()) DebugTrace("----> " + BytesToHex(frame));
  return SendComm(ctx.DisplayPort, frame, errStr);
}

bool ReadAnswer(SerialContext& ctx, Bytes& answer, std::string& errStr) {
  std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayAnswerWaitMs));
  if (!ReadComm(ctx.DisplayPort, answer, errStr) || answer.empty()) {
    errStr = "Failed to read data";
    return false;
  }
  DebugTrace("<---- " + BytesToHex(answer));
  return true;
}

// Open, write one frame, close: the shape of every command without an answer.
bool SendFrame(SerialContext& ctx, const Bytes& frame, std::string& errStr) {
  if (!EnsureDisplayPort(ctx, errStr)) return false;
  DisplayPortCloser closer(ctx);
  return WriteFrame(ctx, frame, errStr);
}

Bytes Frame(std::initializer_list<uint8_t> head, const Bytes& tail = {}) {
  return MakeBytes(head) + tail;
}

Bytes FirstTextBytes(const Bytes& text) { return text.substr(0, kMaxTextBytes); }

}  // namespace

bool ReadFirmwareVersion(SerialContext& ctx, int& version, std::string& errStr) {
  version = -1;
  if (!EnsureDisplayPort(ctx, errStr)) return false;
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, Frame({0x02, 0x0E}), errStr);
  Bytes answer;
  if (ReadAnswer(ctx, answer, errStr) && static_cast<uint8_t>(answer[0]) == 0x02) {
    const int second = answer.size() > 1 ? static_cast<uint8_t>(answer[1]) : 0;
    version = second - 0x0E;
    return true;
  }
  errStr = "Read Version Error !";
  return false;
}

bool InitializeDisplay(SerialContext& ctx, std::string& errStr) {
  if (!EnsureDisplayPort(ctx, errStr)) return false;
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, Frame({0x1B, 0x40}), errStr);
  std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayAnswerWaitMs));
  return true;
}

bool SendDateCheck(SerialContext& ctx, const std::string& stamp, const std::string& expected,
                   std::string& errStr) {
  errStr.clear();
  if (!EnsureDisplayPort(ctx, errStr)) return false;
  // A failed check must not leave the port held: the user may retry at once,
  // or start a transfer on the same device.
  DisplayPortCloser closer(ctx);
  WriteFrame(ctx, Frame({0x1B, 0xEF, 0x02, 0x00}, HexTextToBytes(stamp)), errStr);
  Bytes answer;
  if (!ReadAnswer(ctx, answer, errStr)) return false;
  if (BytesToHex(answer.substr(0, 1)) != expected) {
    errStr = "Check Error";
    return false;
  }
  closer.Keep();
  return true;
}

bool RestartDisplay(SerialContext& ctx, std::string& errStr) {
  return SendFrame(ctx, Frame({0x02, 0x1D, 0xAA, 0x55}), errStr);
}

bool ClearDisplay(SerialContext& ctx, std::string& errStr) {
  return SendFrame(ctx, Frame({0x0C}), errStr);
}

bool ShowText(SerialContext& ctx, const Bytes& text, std::string& errStr) {
  return SendFrame(ctx, FirstTextBytes(text), errStr);
}

bool ShowTextAt(SerialContext& ctx, int row, int column, const Bytes& text, std::string& errStr) {
  const Bytes frame = Frame({0x1F, 0x24, static_cast<uint8_t>(column), static_cast<uint8_t>(row)},
                            FirstTextBytes(text));
  return SendFrame(ctx, frame, errStr);
}

bool SetBrightness(SerialContext& ctx, uint8_t level, std::string& errStr) {
  const uint8_t clamped = std::clamp<uint8_t>(level, 1, 4);
  return SendFrame(ctx, Frame({0x1F, 0x58, clamped}), errStr);
}

bool SetInterChar(SerialContext& ctx, uint8_t number, int numbering, std::string& errStr) {
  const Bytes frame =
      numbering == kNumberingNew ? Frame({0x02, 0x05, number}) : Frame({0x1B, 0x52, number});
  return SendFrame(ctx, frame, errStr);
}

bool SetCodePage(SerialContext& ctx, uint8_t number, int numbering, std::string& errStr) {
  const Bytes frame =
      numbering == kNumberingNew ? Frame({0x02, 0x06, number}) : Frame({0x1B, 0x74, number});
  return SendFrame(ctx, frame, errStr);
}

bool SendRawBytes(SerialContext& ctx, const Bytes& data, std::string& errStr) {
  return SendFrame(ctx, data, errStr);
}

}  // namespace lumora
