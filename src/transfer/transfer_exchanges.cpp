#include "transfer/transfer_exchanges.h"

#include <cstdint>

#include "common/hex.h"
#include "common/trace.h"
#include "serial/serial_link.h"
#include "transfer/answer_wait.h"
#include "transfer/transfer_frames.h"
#include "transfer/wall_clock.h"

namespace lumora {

namespace {

// The echo is looked for 200 ms after the frame, then every 100 ms for up to
// 4320 ms; a look that finds nothing new ends the exchange.
constexpr AnswerTiming kServiceSetupTiming{200, 100, 5000, SilentLook::FailsEvery};
constexpr int kFirmwareWakeTicks = 10000;  // 8640 ms

bool PortOpen(const SerialContext& ctx, std::string& err) {
  if (ctx.TransferPort) return true;
  err = kPortNotOpened;
  return false;
}

}  // namespace

bool SendTransferFrame(SerialContext& ctx, const Bytes& frame, std::string& err) {
  if (!PortOpen(ctx, err)) return false;
  return SendComm(ctx.TransferPort, frame, err);
}

bool SendForAnswer(SerialContext& ctx, const Bytes& frame, std::string& err) {
  if (!PortOpen(ctx, err)) return false;
  Bytes unread;
  std::string ignored;
  if (ReadComm(ctx.TransferPort, unread, ignored))
    DebugTrace("dropped, unread: " + BytesToHex(unread));
  if (!SendComm(ctx.TransferPort, frame, err)) return false;
  TraceSent(frame);
  return true;
}

bool SendServiceSetup(SerialContext& ctx, const Bytes& frame, std::string& err) {
  if (!SendForAnswer(ctx, frame, err)) return false;

  Bytes answer;
  if (!AwaitAnswer(ctx, AnswerRule::OfSize(frame.size()), kServiceSetupTiming,
                   "Download service setup failed : Time out !", answer, err)) {
    return false;
  }
  TraceReceived(answer);
  if (answer != frame) {
    err = "Download service setup failed !";
    return false;
  }
  err = "OK";
  return true;
}

bool WaitUpgradeReady(SerialContext& ctx, std::string& err) {
  if (!PortOpen(ctx, err)) return false;
  const WallClockTimeout timeout(kFirmwareWakeTicks);
  const Bytes wake = FirmwareWakeFrame();
  // The loader's "A" is answered once every byte before it has been dropped,
  // one a round. Only how many bytes stand before the first "A" matters, so
  // that is all that is kept: each byte is looked at once, and a line that
  // never stops sending takes no memory.
  uint64_t before = 0;
  bool loaderReady = false;
  while (true) {
    std::string ignored;
    SendComm(ctx.TransferPort, wake, ignored);
    Bytes got;
    ReadComm(ctx.TransferPort, got, ignored);
    if (!loaderReady) {
      const size_t at = got.find('A');
      loaderReady = at != Bytes::npos;
      before += loaderReady ? at : got.size();
    }
    if (loaderReady && before == 0) {
      err = "OK";
      return true;
    }
    // The limit holds whatever arrives: a line that keeps sending other
    // bytes would otherwise keep the wake going for ever.
    if (before > 0) {
      --before;
    } else if (!PauseUnlessStopped(100, ctx.StopRequested)) {
      err = kStoppedText;
      return false;
    }
    if (StopAsked(ctx.StopRequested)) {
      err = kStoppedText;
      return false;
    }
    if (timeout.Expired()) {
      err = "Upgrade Failed: Time out 1!";
      return false;
    }
  }
}

bool SendTracedFrame(SerialContext& ctx, const Bytes& frame, std::string& err) {
  if (!PortOpen(ctx, err)) return false;
  const bool sent = SendComm(ctx.TransferPort, frame, err);
  TraceSent(frame);
  return sent;
}

}  // namespace lumora
