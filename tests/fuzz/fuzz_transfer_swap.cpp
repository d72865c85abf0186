// libFuzzer target for the engine's handling of the display's replies during a
// download run: the whole road from the port to TransmitSwap, with the real
// receive watch and the loop of a program without a window. An in-memory
// display answers the synchronous exchanges (model query, service setup,
// firmware wake) at once, and the input is the reply stream, cut into
// arrivals at points it picks; the pauses the line needs are skipped.
//
// Whatever arrives: nothing crashes or hangs, every byte that arrives reaches
// the reassembly, every block request of the current item within its bounds
// is answered with exactly that block of the file, one for a block the file
// does not have or past the bounds ends the item as failed, and each download
// end counts its item by its CRC and by whether every block was sent, and
// moves the run on, as the frames of the whole stream say, however it was cut.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "common/clock.h"
#include "common/crc16.h"
#include "common/tool_settings.h"
#include "download/download_engine.h"
#include "download/loop_download_host.h"
#include "fuzz_support.h"
#include "memory_serial_port.h"
#include "serial/serial_context.h"
#include "transfer/reply_reassembly.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_frames.h"

namespace {

using namespace lumora;
using fuzz::Check;
using std::chrono::seconds;

// The display's side of the line, in memory: it answers the synchronous
// exchanges at once (the service setup is echoed); what else it sends is the
// fuzzer's input.
Bytes AnswerAtOnce(const Bytes& written) {
  if (written == ModelQueryFrame()) return Bytes(ModelTable().front()) + '\0';
  if (written.size() == 10 && written.compare(0, 2, "\x02\x10") == 0) return written;
  if (written == FirmwareWakeFrame()) return "A";
  return {};
}

struct Plan {
  std::vector<int> rows;
  Bytes file;
  bool silentAtEnd = false;
  std::vector<Bytes> arrivals;
  Bytes stream;
};

Plan ReadPlan(const uint8_t* data, size_t size) {
  // CP850 and CP852 (font rows), the firmware, a font then the firmware.
  static const std::vector<int> kRowChoices[] = {{6}, {6, 7}, {93}, {7, 93}};
  Plan plan;
  plan.rows = kRowChoices[data[0] % 4];
  plan.silentAtEnd = (data[0] & 0x80) != 0;
  const size_t length = (size_t{data[1]} << 8 | data[2]) % 1300;
  for (size_t i = 0; i < length; ++i) plan.file += static_cast<char>(i * 7 + 3);
  // Then as the reassembly target: a count of cut lengths, the lengths, the stream.
  data += 3;
  size -= 3;
  const size_t cuts = size == 0 ? 0 : std::min<size_t>(data[0] % 17, size - 1);
  const size_t skip = size == 0 ? 0 : 1 + cuts;
  plan.stream = fuzz::AsBytes(data + skip, size - skip);
  size_t at = 0;
  for (size_t i = 0; i < cuts && at < plan.stream.size(); ++i) {
    const size_t n = std::min<size_t>(data[1 + i], plan.stream.size() - at);
    plan.arrivals.push_back(plan.stream.substr(at, n));
    at += n;
  }
  plan.arrivals.push_back(plan.stream.substr(at));
  return plan;
}

// Block b of the file as the display must receive it: 256 bytes, the last
// one padded with 00h.
Bytes ExpectedBlock(const Bytes& file, uint32_t b) {
  const uint64_t from = uint64_t{b} * kBlockSize;
  Bytes data = from < file.size() ? file.substr(from, kBlockSize) : Bytes();
  data.resize(kBlockSize, '\0');
  return data;
}

// What the run must do with the stream, from its frames alone: the block
// answers of every item until the last one ends, and the counts.
struct Expected {
  std::vector<Bytes> answers;  // request field + block data
  int succeeded = 0;
  int failed = 0;
  bool runOver = false;
};

// The bounds of an item's requests: no block sent more than 16 times, and
// at most 4 requests for each of its blocks (16 at least).
constexpr int kMaxSendsOfABlock = 16;
constexpr size_t kRequestsPerBlock = 4;

Expected ExpectFromFrames(const Plan& plan) {
  Expected e;
  if (plan.file.empty()) {  // every row is skipped: the run ends at once
    e.runOver = true;
    return e;
  }
  const Bytes crc = CRC16Bytes(CRC16(plan.file));
  const size_t blocks = (plan.file.size() + kBlockSize - 1) / kBlockSize;
  std::vector<int> sends(blocks, 0);
  size_t requests = 0;
  size_t item = 0;
  const auto endItem = [&](bool succeeded) {
    ++(succeeded ? e.succeeded : e.failed);
    ++item;
    sends.assign(blocks, 0);
    requests = 0;
  };
  Bytes buffer = plan.stream;
  while (item < plan.rows.size()) {
    const auto frame = CutReplyFrame(buffer);
    if (!frame) break;
    if ((*frame)[4] == kActBlock) {
      const uint32_t b = BigEndian32(*frame, 12);
      if (b >= blocks || sends[b] >= kMaxSendsOfABlock ||
          requests >= std::max<size_t>(kRequestsPerBlock * blocks, kMaxSendsOfABlock)) {
        endItem(false);
        continue;
      }
      ++sends[b];
      ++requests;
      e.answers.push_back(frame->substr(12, 4) + ExpectedBlock(plan.file, b));
    } else {
      const bool everyBlock = std::find(sends.begin(), sends.end(), 0) == sends.end();
      endItem(frame->substr(14, 2) == crc && everyBlock);
    }
  }
  e.runOver = item == plan.rows.size();
  return e;
}

// The steady clock, except that pauses and waits for answers pass at once
// (time jumps past them): the in-memory display answers at once, and a
// waiting fuzzer finds nothing.
class SkippingClock final : public Clock {
 public:
  TimePoint Now() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::chrono::steady_clock::now() + skipped_;
  }
  void SleepUntil(TimePoint t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const TimePoint now = std::chrono::steady_clock::now() + skipped_;
    if (t > now) skipped_ += t - now;
  }
  // Whatever the display answers is there at once: a wait for more ends at
  // its deadline without blocking.
  Duration WaitSlice(TimePoint deadline) override {
    SleepUntil(deadline);
    return Duration::zero();
  }

 private:
  std::mutex mutex_;
  Duration skipped_{0};
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  static SkippingClock clock;
  ReplaceClock(&clock);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Plan plan = ReadPlan(data, size);
  static fuzz::ScratchFile file;
  file.Write(reinterpret_cast<const uint8_t*>(plan.file.data()), plan.file.size());

  ToolSettings settings = DefaultToolSettings();
  settings.watch_pause_ms = 0;
  settings.reply_timeout_ms = 3'600'000;  // time-outs come from the input only
  SerialContext ctx;
  MemoryLine display(AnswerAtOnce);
  ctx.TransferPort = display.Port();
  LoopDownloadHost host;
  DownloadEngine engine(ctx, settings, host, host, host);
  host.Attach(engine);

  engine.StartPreparedRun(plan.rows, file.Path());
  for (const Bytes& arrival : plan.arrivals) {
    if (!engine.RunActive()) break;
    if (arrival.empty()) continue;
    display.Send(arrival);
    // The run may end (and close the port) while it handles the arrival.
    Check(host.RunUntil([&] { return !ctx.TransferPort || display.AllTaken(); }, seconds(8)),
          "every byte that arrives is read by a notification");
  }
  // Frames that followed a download end in the same arrival wait in the
  // buffer; notifications that find no bytes hand them on.
  for (size_t i = 0; i <= plan.rows.size() && engine.RunActive(); ++i) engine.TransmitSwap({});

  const Expected expected = ExpectFromFrames(plan);
  std::vector<Bytes> answers;
  for (const Bytes& frame : display.Writes()) {
    if (frame.size() == kBlockFrameSize && frame.compare(0, 5, "ACT=0") == 0) {
      answers.push_back(frame.substr(12, 4 + kBlockSize));
    }
  }
  Check(answers == expected.answers, "each block request answered with its block of the file");
  Check(engine.Run().Statistics_S == expected.succeeded &&
            engine.Run().Statistics_F == expected.failed,
        "each download end counted by its CRC");
  Check(engine.Outcome() == (expected.runOver ? RunOutcome::kDone : RunOutcome::kRunning),
        "the run ends exactly when its last item ends");
  Check(expected.runOver == !ctx.TransferPort, "the port is closed when the run is over");

  if (plan.silentAtEnd && engine.RunActive()) {
    engine.timOutTimer();  // as the reply timer does when the display falls silent
    Check(engine.Outcome() == RunOutcome::kTimedOut && !ctx.TransferPort,
          "a time-out ends the run and closes the port");
  }
  return 0;
}
