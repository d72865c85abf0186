#include "transfer/transfer_connection.h"

#include "common/string_list.h"
#include "serial/serial_link.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"
#include "transfer/wall_clock.h"

namespace lumora {

namespace {
constexpr int kModelAnswerTicks = 200;  // 172.8 ms
constexpr int kDetectAttempts = 51;
}  // namespace

const std::vector<std::string>& ModelTable() {
  static const std::vector<std::string> table = {
      "HV310--MKA", "HV310--MKB", "HV310-MKC", "HV310-MKD", "HV520--MK", "HV310-MK", "HV520-MK",
  };
  return table;
}

PortOpenResult OpenTransferPort(SerialContext& ctx, const std::string& portName, int baud,
                                std::string& err) {
  return OpenPortByName(ctx, ctx.TransferPort, portName, baud, err);
}

bool CloseTransferPort(SerialContext& ctx) {
  CloseCommHandle(ctx.TransferPort);
  return true;
}

bool DetectModel(SerialContext& ctx, std::string& err) {
  const Bytes query = ModelQueryFrame();
  if (!SendTransferFrame(ctx, query, err)) return false;
  TraceSent(query);

  SleepMs(100);
  const WallClockTimeout timeout(kModelAnswerTicks);
  Bytes answer;
  while (true) {
    Bytes got;
    if (!ReadComm(ctx.TransferPort, got, err)) {
      // Nothing at all after the pause: no display answers.
      if (answer.empty()) return false;
    }
    answer += got;
    if (!answer.empty() && answer.back() == '\0') {
      TraceReceived(answer);
      answer.pop_back();
      if (IndexOfString(ModelTable(), answer) < 0) {
        err = "Unknown model !";
        return false;
      }
      err = "OK";
      return true;
    }
    if (timeout.Expired()) {
      err = "Not found Device : Time out !";
      return false;
    }
    // The rest of a name that came in part is waited for until the limit.
    if (got.empty()) SleepMs(1);
  }
}

bool DetectDevice(SerialContext& ctx, std::string& err) {
  for (int attempt = 0; attempt < kDetectAttempts; ++attempt) {
    const bool found = DetectModel(ctx, err);
    SleepMs(100);
    if (found) return true;
  }
  return false;
}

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
