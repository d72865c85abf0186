/*
 * Opens, reserves and closes the transfer port, and asks the display at its other end for its
 * model. The port handle and the hold live in the SerialContext, which carries them from call to
 * call. DetectDevice repeats DetectModel, which sends a query, reads the name and looks it up in
 * the table.
 */
#include "transfer/transfer_connection.h"

#include "common/string_list.h"
#include "common/trace.h"
#include "serial/serial_link.h"
#include "transfer/answer_wait.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"

namespace lumora {

namespace {
// The name is looked for 100 ms after the query (nothing by then: no display
// answers), then read until its 00h for up to 172.8 ms.
constexpr AnswerTiming kModelAnswerTiming{100, 0, 200, SilentLook::FailsFirst};
constexpr int kDetectAttempts = 51;
}  // namespace

const std::vector<std::string>& ModelTable() {
  // The double hyphens belong to the names: with one taken out of "HV310--MKA", a display
  // reporting that name would be unknown.
  static const std::vector<std::string> table = {
      "HV310--MKA", "HV310--MKB", "HV310-MKC", "HV310-MKD", "HV520--MK", "HV310-MK", "HV520-MK",
  };
  return table;
}

OpResult OpenTransferPort(SerialContext& ctx, const std::string& portName, int baud) {
  // A hold taken under another port name is left out, and the open then works without one.
  PortHold* hold = ctx.TransferHold.name == portName ? ctx.TransferHold.hold.get() : nullptr;
  return OpenPortByName(ctx, ctx.TransferPort, portName, baud, hold);
}

OpResult EnsureTransferPort(SerialContext& ctx) {
  if (ctx.TransferPort) return OpResult::Success();
  return OpenTransferPort(ctx, ctx.SelectedPort, ctx.SelectedBaud);
}

void CloseTransferPort(SerialContext& ctx) { ClosePort(ctx.TransferPort); }

void HoldTransferPort(SerialContext& ctx, const std::string& portName) {
  ReleaseTransferHold(ctx);
  if (!ctx.TransferPort) return;
  ctx.TransferHold.hold = ctx.TransferPort->Hold();
  if (ctx.TransferHold.hold) ctx.TransferHold.name = portName;
}

void ReleaseTransferHold(SerialContext& ctx) { ctx.TransferHold = HeldPort{}; }

bool IsKnownModel(const std::string& name) { return IndexOfString(ModelTable(), name) >= 0; }

bool DetectModel(SerialContext& ctx, std::string& err, std::string& named) {
  named.clear();
  const Bytes query = ModelQueryFrame();
  if (!SendForAnswer(ctx, query, err)) return false;

  Bytes answer;
  if (!AwaitAnswer(ctx, AnswerRule::EndingWith('\0'), kModelAnswerTiming,
                   "Not found Device : Time out !", answer, err)) {
    return false;
  }
  TraceReceived(answer);
  answer.pop_back();
  named = answer;
  if (!IsKnownModel(named)) {
    err = "Unknown model !";
    return false;
  }
  err = "OK";
  return true;
}

bool DetectDevice(SerialContext& ctx, std::string& err, std::string& named) {
  for (int attempt = 0; attempt < kDetectAttempts; ++attempt) {
    const bool found = DetectModel(ctx, err, named);
    // The pause also follows a successful attempt, and a stop during it wins over a model just
    // found. A silent display costs about 100 ms of looking and 100 ms of pause a round, some 10 s
    // for all 51.
    if (!PauseUnlessStopped(100, ctx.StopRequested)) {
      err = kStoppedText;
      return false;
    }
    if (found) return true;
  }
  return false;
}

// Call it while both ends still run at the old speed, or the display cannot read the frame. False
// means only that the port is closed; a failed send is not reported.
bool SetTransferSpeed(SerialContext& ctx, int32_t baud, std::string& err) {
  if (!ctx.TransferPort) {
    err = kPortNotOpened;
    return false;
  }
  // Nothing is read back; a lost switch shows in the next exchange.
  const Bytes frame = SpeedSwitchFrame(baud);
  std::string ignored;
  SendComm(ctx.TransferPort, frame, ignored);
  TraceSent(frame);
  return true;
}

}  // namespace lumora
