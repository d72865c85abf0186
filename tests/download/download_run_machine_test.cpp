// The run's state machine alone: events in, steps out, frames in hex. No
// port, no thread, no clock: each case brings a machine to one phase by the
// events a driver would give it, hands it one more, and compares the steps
// it asks for (and the phase it then waits in).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "common/crc16.h"
#include "common/hex.h"
#include "download/download_run.h"
#include "download/flash_catalogue.h"

namespace lumora {
namespace {

// Row numbers index the flash catalogue. The expected step lines below spell out the row's number,
// name and address, so choosing another row means changing those strings as well.
constexpr int kCp850 = 6;           // CP850 at 0x00032000
constexpr int kUnsupportedRow = 2;  // CP437_40x40 at 0xFFFFFFFF
// 300 is 0x12C, the length that shows up as 0000012C in the expected set-up and firmware header
// frames. The short second block exercises the padding and the byte count of a partial block.
constexpr size_t kFileBytes = 300;  // two blocks: 256 and 44 bytes
constexpr const char* kPort = "/dev/ttyDISPLAY";

// The byte values repeat after 256 positions, so the 44 bytes of block 1 equal the first 44 of
// block 0. The two blocks are told apart by the number in the frame and by the zeros that fill up
// block 1.
Bytes TestFile(size_t length = kFileBytes) {
  Bytes file;
  for (size_t i = 0; i < length; ++i) file += static_cast<char>(i * 7 + 1);
  return file;
}

// CRC16Bytes sets the byte order, so expected strings built with this follow the order in which
// the CRC goes into a frame.
std::string MachineCrcHex(const Bytes& file) { return BytesToHex(CRC16Bytes(CRC16(file))); }

// A step as a line; a frame longer than 20 bytes (a block) by its first 16
// bytes and its length: its whole content is checked apart.
std::string Line(const Step& step) {
  // The limit of 20 keeps the firmware header whole: 12 bytes of text, 4 of length and two CRCs of
  // 2 bytes make exactly 20. A block frame has 274 bytes and is shortened to its 12-byte text and
  // 4-byte block number.
  if (const auto* send = std::get_if<Send>(&step); send && send->frame.size() > 20) {
    return "send " + BytesToHex(send->frame.substr(0, 16)) + "... (" +
           std::to_string(send->frame.size()) + " bytes)" + (send->traced ? " traced" : "");
  }
  return StepText(step);
}

// Keeps the order of the steps, so comparing two lists also checks the sequence in which the
// machine asks for them.
std::vector<std::string> Lines(const Steps& steps) {
  std::vector<std::string> lines;
  for (const Step& step : steps) lines.push_back(Line(step));
  return lines;
}

// The last field is the CRC, which a block request does not use; End leaves the block number at 0
// in the same way.
RunEvent Block(uint32_t block) { return DisplayFrame{{ReplyFrame::Kind::kBlockRequest, block, 0}}; }
RunEvent End(uint16_t crc) { return DisplayFrame{{ReplyFrame::Kind::kDownloadEnd, 0, crc}}; }
// Matches only where the row being written carries the default 300-byte TestFile. A plan with
// another file needs its own CRC through End.
RunEvent EndMatching() { return End(CRC16(TestFile())); }
// A default ExchangeEnded counts as a passed exchange and names no model; the journal cases use
// ModelAnswered instead, because they need the name.
RunEvent Ok() { return ExchangeEnded{}; }
RunEvent Opened() { return PortOpened{}; }

// kTooLong is one font row with a 200000-byte file, more than the row has room for. kNoData and
// kFonts both come without a file and differ in the flag given to BuildRunPlan: without it the row
// is skipped, with it the row is streamed.
enum class PlanKind { kFont, kFirmware, kUnsupportedThenFont, kTooLong, kNoData, kFonts };

RunPlan PlanOf(PlanKind kind) {
  switch (kind) {
    case PlanKind::kFont:
      return BuildRunPlan({kCp850}, false, TestFile());
    case PlanKind::kFirmware:
      return BuildRunPlan({kFirmwareRow}, false, TestFile());
    case PlanKind::kUnsupportedThenFont:
      return BuildRunPlan({kUnsupportedRow, kCp850}, false, TestFile());
    case PlanKind::kTooLong:
      return BuildRunPlan({kCp850}, false, TestFile(200000));
    case PlanKind::kNoData:
      return BuildRunPlan({kCp850}, false, {});
    case PlanKind::kFonts:
      return BuildRunPlan({kCp850}, true, {});
  }
  // Reached only with a value outside the enumeration. The switch has no default, so a compiler
  // can warn when a new kind is not handled.
  return {};
}

// These values come back in the expected steps: 9600 is 0x2580 in the frame 02070400002580 that
// restores the speed, and 10000 is the number in "timer 10000". The line is not marked ready and
// no earlier rows are given, so a run begins with opening the port.
RunSetup SetupOf(PlanKind kind) {
  RunSetup setup;
  setup.portName = kPort;
  setup.userBaud = 9600;
  setup.replyTimeoutMs = 10000;
  if (kind == PlanKind::kFonts) setup.resultText = "Download: \r\n\r\n";
  return setup;
}

// The events that bring a run of the one-font plan to each phase.
std::vector<RunEvent> PathTo(RunPhase phase) {
  // Each pair holds the phase reached and the event that leads into it from the phase of the pair
  // before. The order is therefore the run's own order, and an entry cannot be moved or left out
  // alone.
  const std::vector<std::pair<RunPhase, RunEvent>> path = {
      {RunPhase::kCheckingDevice, Opened()}, {RunPhase::kReopening, Ok()},
      {RunPhase::kQueryingModel, Opened()},  {RunPhase::kQueryingBeforeItem, Ok()},
      {RunPhase::kPausingBeforeItem, Ok()},  {RunPhase::kSettingUp, PauseElapsed{}},
      {RunPhase::kStreaming, Ok()},
  };
  // The event that enters the wanted phase is included: kReopening gives Opened and Ok. kOpening
  // gives nothing, since Start alone leads there. A phase missing from the table, such as
  // kWakingLoader, would get all seven events, so its path has to be built by hand.
  std::vector<RunEvent> events;
  for (const auto& [reached, event] : path) {
    if (phase == RunPhase::kOpening) break;
    events.push_back(event);
    if (reached == phase) break;
  }
  return events;
}

// The speed switch of the preparation, up to the run's start.
const std::vector<std::string> kSwitch = {"send 0207040001C200 traced",
                                          "pause 500 display-switching", "line-speed 115200",
                                          "pause 100 line-settling"};

// The run's end when a stop comes after the speed switch.
const std::vector<std::string> kStopped = {"timer stop",
                                           "watch pause",
                                           "send 02070400002580 traced",
                                           "watch stop",
                                           "pause 100 before-close",
                                           "close",
                                           "notify run-end stopped 0/0",
                                           "notify busy-end"};

// Takes the first list by value, so shared lists such as kSwitch and itemOver stay unchanged when
// a case adds its own steps.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The counterpart of Join for events: it extends a path by the events that follow it.
std::vector<RunEvent> Then(std::vector<RunEvent> a, const std::vector<RunEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the tables below. Cases that leave out the outcome expect a run that has begun and is
// still going; a case that ends the run, or stops short of its start, has to name its outcome.
struct MachineCase {
  std::string name;
  PlanKind plan;
  std::vector<RunEvent> before;  // after Start
  RunEvent event;
  std::vector<std::string> steps;
  RunPhase after;
  RunOutcome outcome = RunOutcome::kRunning;
};

class RunMachine : public testing::TestWithParam<MachineCase> {};

// The steps that Start and the earlier events return are dropped; only the answer to the last
// event is compared, in full and in order. A change to an earlier phase's steps therefore shows up
// in the case for that phase and not in all the later ones.
TEST_P(RunMachine, AnswersTheEventWithItsSteps) {
  const MachineCase& c = GetParam();
  DownloadRun run;
  run.Start(PlanOf(c.plan), SetupOf(c.plan));
  for (const RunEvent& e : c.before) run.Handle(e);
  EXPECT_EQ(Lines(run.Handle(c.event)), c.steps);
  EXPECT_EQ(run.Phase(), c.after);
  EXPECT_EQ(run.Outcome(), c.outcome);
}

// From the opening of the port to the run's start. A failure or a stop here answers with "close"
// and no speed frame or run-end notice, because the display has not been switched to 115200 yet.
// The port is opened twice: the device check runs on the first opening, the model query on the
// second.
std::vector<MachineCase> PreparationCases() {
  using P = RunPhase;
  // The outcome stays kNone until the model has answered. The two cases in which it answers leave
  // the field at its default, kRunning, as their steps contain the run-start notice.
  const RunOutcome none = RunOutcome::kNone;
  // In the last two cases the first row decides the next step: a font row is preceded by another
  // model query, whereas the firmware row goes straight to the pause before the item.
  return {
      {"open fails",
       PlanKind::kFont,
       {},
       PortOpened{false, "Cannot open /dev/ttyDISPLAY"},
       {"message 16 Cannot open /dev/ttyDISPLAY", "close"},
       P::kIdle,
       none},
      {"open then device check",
       PlanKind::kFont,
       {},
       Opened(),
       {"exchange device-check"},
       P::kCheckingDevice,
       none},
      {"stop while opening", PlanKind::kFont, {}, StopAskedFor{}, {"close"}, P::kIdle, none},
      {"device check fails",
       PlanKind::kFont,
       PathTo(P::kCheckingDevice),
       ExchangeEnded{false, "Device check failed", ""},
       {"message 16 Device check failed", "close"},
       P::kIdle,
       none},
      {"device check passes",
       PlanKind::kFont,
       PathTo(P::kCheckingDevice),
       Ok(),
       {"open"},
       P::kReopening,
       none},
      {"stop in the device check",
       PlanKind::kFont,
       PathTo(P::kCheckingDevice),
       StopAskedFor{},
       {"close"},
       P::kIdle,
       none},
      {"reopen fails",
       PlanKind::kFont,
       PathTo(P::kReopening),
       PortOpened{false, "Busy"},
       {"message 16 Busy", "close"},
       P::kIdle,
       none},
      {"reopened",
       PlanKind::kFont,
       PathTo(P::kReopening),
       Opened(),
       {"exchange model-query"},
       P::kQueryingModel,
       none},
      {"model query fails",
       PlanKind::kFont,
       PathTo(P::kQueryingModel),
       ExchangeEnded{false, "Not found Device : Time out !", ""},
       {"message 16 Not found the devies!Not found Device : Time out !", "close"},
       P::kIdle,
       none},
      {"stop in the model query",
       PlanKind::kFont,
       PathTo(P::kQueryingModel),
       StopAskedFor{},
       {"close"},
       P::kIdle,
       none},
      {"model answers: switch and first query", PlanKind::kFont, PathTo(P::kQueryingModel), Ok(),
       Join(kSwitch, {"notify run-start rows=1 bytes=300", "exchange model-query"}),
       P::kQueryingBeforeItem},
      {"model answers: the firmware has no query", PlanKind::kFirmware, PathTo(P::kQueryingModel),
       Ok(), Join(kSwitch, {"notify run-start rows=1 bytes=300", "pause 100 before-item awaited"}),
       P::kPausingBeforeItem},
  };
}

// From the run's start through the work around an item, and the run's end. Once the speed has been
// switched, a stop, an abort and a normal end all send 02070400002580, so that the display goes
// back to 9600 before the port closes.
std::vector<MachineCase> SequenceCases() {
  using P = RunPhase;
  const RunOutcome done = RunOutcome::kDone;
  // Ends with the query for the first row under way, whatever that row is; the cases for a file
  // that is too long and for a row without data use it too. The Ok that follows answers this
  // query, and the machine then looks at the row.
  const std::vector<RunEvent> toUnsupported = Then(PathTo(P::kQueryingModel), {Ok()});
  // The service set-up frame holds the address and the length: 0210, 00032000, 0000012C for 300
  // bytes. A failed query before an item does not end the run, while a failed set-up or firmware
  // wake does. The plan's end marker is queried like a row: with kNoData the first Ok skips the
  // row and asks again, and the second Ok ends the run with 0/0. In the firmware header the first
  // CRC covers the file, the second the 18 bytes before it.
  return {
      {"query answered or not: pause before the item",
       PlanKind::kFont,
       PathTo(P::kQueryingBeforeItem),
       ExchangeEnded{false, "Failed to read data", ""},
       {"pause 100 before-item awaited"},
       P::kPausingBeforeItem},
      {"stop in the query before an item", PlanKind::kFont, PathTo(P::kQueryingBeforeItem),
       StopAskedFor{}, kStopped, P::kIdle, RunOutcome::kStopped},
      {"pause over: service setup of CP850",
       PlanKind::kFont,
       PathTo(P::kPausingBeforeItem),
       PauseElapsed{},
       {"exchange service-setup 0210000320000000012C"},
       P::kSettingUp},
      {"stop in the pause", PlanKind::kFont, PathTo(P::kPausingBeforeItem), StopAskedFor{},
       kStopped, P::kIdle, RunOutcome::kStopped},
      {"setup echoed: watch, status, start",
       PlanKind::kFont,
       PathTo(P::kSettingUp),
       Ok(),
       {"watch start", "notify item-start 6 CP850 1/1 bytes=300 blocks=2", "pause 100 before-start",
        "send 0207272727", "timer 10000"},
       P::kStreaming},
      {"setup fails: the run aborts",
       PlanKind::kFont,
       PathTo(P::kSettingUp),
       ExchangeEnded{false, "Download service setup failed !", ""},
       {"send 02070400002580 traced", "watch stop", "pause 300 after-abort", "close",
        "notify run-end aborted 0/0", "message 16 Download service setup failed !",
        "notify busy-end"},
       P::kIdle,
       RunOutcome::kAborted},
      {"stop in the setup", PlanKind::kFont, PathTo(P::kSettingUp), StopAskedFor{}, kStopped,
       P::kIdle, RunOutcome::kStopped},
      {"unsupported row: logged, next row queried",
       PlanKind::kUnsupportedThenFont,
       toUnsupported,
       Ok(),
       {"notify item-end 2 CP437_40x40 unsupported: not suport", "exchange model-query"},
       P::kQueryingBeforeItem},
      {"item too long for its room: failed, run ends",
       PlanKind::kTooLong,
       toUnsupported,
       Ok(),
       {"notify item-end 6 CP850 failed: " + FlashRoomProblem(kCp850, 200000) + " (own)",
        "exchange model-query"},
       P::kQueryingBeforeItem},
      {"row without data: skipped silently",
       PlanKind::kNoData,
       toUnsupported,
       Ok(),
       {"exchange model-query"},
       P::kQueryingBeforeItem},
      {"end marker: speed back, close, Done",
       PlanKind::kNoData,
       Then(toUnsupported, {Ok()}),
       Ok(),
       {"send 02070400002580 traced", "watch stop", "pause 100 before-close", "close",
        "notify run-end done 0/0", "message 64 Done! [Succeed 0 / Failed 0]", "notify busy-end"},
       P::kIdle,
       done},
      {"firmware: pause over, wake",
       PlanKind::kFirmware,
       Then(PathTo(P::kQueryingModel), {Ok()}),
       PauseElapsed{},
       {"exchange firmware-wake"},
       P::kWakingLoader},
      {"firmware: loader ready, header",
       PlanKind::kFirmware,
       Then(PathTo(P::kQueryingModel), {Ok(), PauseElapsed{}}),
       Ok(),
       {"watch start", "notify item-start 93 firmware firmware 0/1 bytes=300 blocks=2",
        "send 4143543D312C4C3D3030322C0000012C" + MachineCrcHex(TestFile()) +
            MachineCrcHex(Bytes("ACT=1,L=002,") +
                          HexToBytes("0000012C" + MachineCrcHex(TestFile()))),
        "timer 10000"},
       P::kStreaming},
      {"firmware: wake fails",
       PlanKind::kFirmware,
       Then(PathTo(P::kQueryingModel), {Ok(), PauseElapsed{}}),
       ExchangeEnded{false, "Upgrade Failed: Time out 1!", ""},
       {"send 02070400002580 traced", "watch stop", "pause 300 after-abort", "close",
        "notify run-end aborted 0/0", "message 16 Upgrade Failed: Time out 1!", "notify busy-end"},
       P::kIdle,
       RunOutcome::kAborted},
  };
}

// The events of the one phase in which the display leads: it asks for blocks and the machine
// answers. Each answered request gives three steps, the frame, the progress and a fresh reply
// timer, so the 10000 ms count from the latest answer and not from the item's start.
std::vector<MachineCase> StreamingCases() {
  using P = RunPhase;
  // CP850 is set up and the start frame is out, but no block has been asked for. Cases that need
  // blocks sent add the requests themselves.
  const std::vector<RunEvent> streaming = PathTo(P::kStreaming);
  // The steps before the result of an item that ends while the run goes on, whether it succeeded
  // or failed. The timer stops first, so it cannot run out during the query for the next row.
  const std::vector<std::string> itemOver = {"timer stop", "watch pause"};
  // Progress counts the bytes of the distinct blocks sent: block 1 alone gives 44/300, and block 0
  // asked for twice still gives 256/300. A matching CRC is not enough for success; with block 0
  // unsent the item fails. After a timeout or a lost port no speed frame goes out, unlike after a
  // stop. The timeout reports 0/0, as the item got no result, whereas the lost port counts it as
  // failed, 0/1.
  return {
      {"block request answered",
       PlanKind::kFont,
       streaming,
       Block(1),
       {"send 4143543D302C4C3D3130302C00000001... (274 bytes) traced",
        "notify progress block=1/2 sent=44/300", "timer 10000"},
       P::kStreaming},
      {"block asked again counts once",
       PlanKind::kFont,
       Then(streaming, {Block(0)}),
       Block(0),
       {"send 4143543D302C4C3D3130302C00000000... (274 bytes) traced",
        "notify progress block=0/2 sent=256/300", "timer 10000"},
       P::kStreaming},
      {"block past the file ends the item", PlanKind::kFont, streaming, Block(2),
       Join(itemOver, {"notify item-end 6 CP850 failed: the display asked for block 2, but the "
                       "item has blocks 0 to 1 only (own)",
                       "exchange model-query"}),
       P::kQueryingBeforeItem},
      {"download end, CRC matches", PlanKind::kFont, Then(streaming, {Block(0), Block(1)}),
       EndMatching(), Join(itemOver, {"notify item-end 6 CP850 succeeded", "exchange model-query"}),
       P::kQueryingBeforeItem},
      {"download end, CRC differs", PlanKind::kFont, Then(streaming, {Block(0), Block(1)}),
       End(static_cast<uint16_t>(CRC16(TestFile()) ^ 0x0100)),
       Join(itemOver, {"notify item-end 6 CP850 failed: CRC check error", "exchange model-query"}),
       P::kQueryingBeforeItem},
      {"matching CRC before every block went", PlanKind::kFont, Then(streaming, {Block(1)}),
       EndMatching(),
       Join(itemOver, {"notify item-end 6 CP850 failed: the display ended the item before block 0 "
                       "was sent (1 of 2 blocks sent) (own)",
                       "exchange model-query"}),
       P::kQueryingBeforeItem},
      {"reply timer: Time Out, display left at 115200",
       PlanKind::kFont,
       streaming,
       ReplyTimerFired{},
       {"timer stop", "watch pause", "pause 137 watch-stopping", "watch stop",
        "pause 120 watch-ended", "close", "notify run-end timed-out 0/0", "notify busy-end",
        "message 16 Time Out!"},
       P::kIdle,
       RunOutcome::kTimedOut},
      {"port lost: item failed, run ends",
       PlanKind::kFont,
       streaming,
       PortLost{"device gone"},
       {"timer stop", "watch stop", "close",
        "notify item-end 6 CP850 failed: serial port lost (own) cut-off",
        "notify run-end port-lost 0/1", "notify busy-end",
        "message 16 Transfer stopped: the serial port /dev/ttyDISPLAY was lost (device gone)"},
       P::kIdle,
       RunOutcome::kPortLost},
      {"stop while streaming", PlanKind::kFont, streaming, StopAskedFor{}, kStopped, P::kIdle,
       RunOutcome::kStopped},
  };
}

// The three tables share the one test body above, so a new case is a new entry in the table of its
// stage.
INSTANTIATE_TEST_SUITE_P(Preparation, RunMachine, testing::ValuesIn(PreparationCases()),
                         CaseName());
INSTANTIATE_TEST_SUITE_P(Sequence, RunMachine, testing::ValuesIn(SequenceCases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Streaming, RunMachine, testing::ValuesIn(StreamingCases()), CaseName());

// Each phase waits for its own events and a stop; whatever else comes (a late
// signal, a timer that fired as it was stopped) changes nothing.
struct PhaseCase {
  std::string name;
  PlanKind plan;
  std::vector<RunEvent> path;
  RunPhase phase;
};

class RunMachineIgnores : public testing::TestWithParam<PhaseCase> {};

// The test's own statement of what each phase reacts to, kept apart from the machine. A pair for
// which this returns true is left out of the test below, so an entry that is too generous hides a
// case instead of failing.
bool Awaited(RunPhase phase, const RunEvent& event) {
  const bool stop = std::holds_alternative<StopAskedFor>(event);
  switch (phase) {
    // Without a run there is nothing to stop, so even StopAskedFor must be ignored.
    case RunPhase::kIdle:
      return false;
    case RunPhase::kOpening:
    case RunPhase::kReopening:
      return stop || std::holds_alternative<PortOpened>(event);
    case RunPhase::kPausingBeforeItem:
      return stop || std::holds_alternative<PauseElapsed>(event);
    // The only phase that listens for a lost port, the reply timer and the display's frames. In
    // the other phases these three must change nothing.
    case RunPhase::kStreaming:
      return stop || std::holds_alternative<DisplayFrame>(event) ||
             std::holds_alternative<ReplyTimerFired>(event) ||
             std::holds_alternative<PortLost>(event);
    // Covers the phases that wait for an exchange: device check, both model queries, service
    // set-up and firmware wake. A new phase lands here too unless it gets its own case.
    default:
      return stop || std::holds_alternative<ExchangeEnded>(event);
  }
}

TEST_P(RunMachineIgnores, EveryEventItDoesNotWaitFor) {
  const PhaseCase& c = GetParam();
  // One event of each type, with both kinds of display frame. While opening, Opened and
  // StopAskedFor are awaited and the other six must be ignored; while streaming, Opened, Ok and
  // PauseElapsed are the three left.
  const std::vector<RunEvent> events = {Opened(),       Ok(),          PauseElapsed{},
                                        Block(0),       EndMatching(), ReplyTimerFired{},
                                        StopAskedFor{}, PortLost{"x"}};
  for (size_t i = 0; i < events.size(); ++i) {
    if (Awaited(c.phase, events[i])) continue;
    // A new machine for each event, so that one wrongly accepted event cannot put the following
    // ones into another phase.
    DownloadRun run;
    // The idle case is a machine that was not started, since Start would take it to kOpening.
    if (c.phase != RunPhase::kIdle) run.Start(PlanOf(c.plan), SetupOf(c.plan));
    for (const RunEvent& e : c.path) run.Handle(e);
    // Guards the path itself: if it ended in another phase, the checks below would say nothing
    // about the phase named in the case.
    ASSERT_EQ(run.Phase(), c.phase);
    // Both checks are needed: a machine could ask for no steps and still move on, or stay in its
    // phase and repeat a step.
    EXPECT_TRUE(run.Handle(events[i]).empty()) << "event " << i;
    EXPECT_EQ(run.Phase(), c.phase) << "event " << i;
  }
}

// Lists the phases with a way to reach each one. A phase added to the machine is tested for stray
// events only once it has an entry here.
std::vector<PhaseCase> Phases() {
  using P = RunPhase;
  std::vector<PhaseCase> cases = {{"idle", PlanKind::kFont, {}, P::kIdle}};
  const std::vector<std::pair<const char*, P>> font = {
      {"opening", P::kOpening},
      {"checking device", P::kCheckingDevice},
      {"reopening", P::kReopening},
      {"querying model", P::kQueryingModel},
      {"querying before item", P::kQueryingBeforeItem},
      {"pausing before item", P::kPausingBeforeItem},
      {"setting up", P::kSettingUp},
      {"streaming", P::kStreaming}};
  for (const auto& [name, phase] : font)
    cases.push_back({name, PlanKind::kFont, PathTo(phase), phase});
  // Needs the firmware plan, as a font run does not pass through this phase. Ok answers the model
  // query and, with no query before a firmware row, the pause comes next; its end starts the wake.
  cases.push_back({"waking loader", PlanKind::kFirmware,
                   Then(PathTo(P::kQueryingModel), {Ok(), PauseElapsed{}}), P::kWakingLoader});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Phases, RunMachineIgnores, testing::ValuesIn(Phases()), CaseName());

// The bounds on a display's requests: one block at most 16 times, an item at
// most 4 requests a block (16 at least).
TEST(RunMachineBounds, SeventeenthSendOfABlockEndsTheItem) {
  DownloadRun run;
  run.Start(PlanOf(PlanKind::kFont), SetupOf(PlanKind::kFont));
  for (const RunEvent& e : PathTo(RunPhase::kStreaming)) run.Handle(e);
  // Taking turns keeps each block at 8 sends, below the limit of 16 for one block. The request
  // after the loop is only the ninth for block 1, so it is the item's total of 16 that ends the
  // item.
  for (int i = 0; i < 8; ++i) {
    // Three steps mean that the request was answered: frame, progress, timer. An item that ends
    // also gives more than two steps, with its result at index 2, behind "timer stop" and "watch
    // pause".
    ASSERT_EQ(Lines(run.Handle(Block(0))).size(), 3u);
    ASSERT_EQ(Lines(run.Handle(Block(1))).size(), 3u);
  }
  // 16 requests answered: the item's bound (2 blocks x 4 is less than 16).
  EXPECT_EQ(Lines(run.Handle(Block(1)))[2],
            "notify item-end 6 CP850 failed: the display asked for block 1 after 16 requests for "
            "the item's 2 blocks (own)");
  // The refused request counts the item as failed in the run's statistics, besides the notice.
  EXPECT_EQ(run.State().Statistics_F, 1);
}

TEST(RunMachineBounds, OneBlockAskedMoreThanSixteenTimes) {
  DownloadRun run;
  // 64 blocks raise the item's bound to 64 x 4 = 256, so that the limit for a single block is met
  // first. With the 300-byte file both limits would be 16 and the test could not tell them apart.
  const RunPlan plan = BuildRunPlan({kCp850}, false, TestFile(64 * 256));  // bound: 256 requests
  run.Start(plan, SetupOf(PlanKind::kFont));
  for (const RunEvent& e : PathTo(RunPhase::kStreaming)) run.Handle(e);
  // The first 16 requests for the block are answered as usual; the 17th, below, ends the item.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(Lines(run.Handle(Block(5))).size(), 3u);
  EXPECT_EQ(
      Lines(run.Handle(Block(5)))[2],
      "notify item-end 6 CP850 failed: the display asked for block 5 more than 16 times (own)");
}

// The block frame's content: the request's number as its field, the block's
// bytes padded to 256, the CRC over the 272 bytes before it.
TEST(RunMachineFrames, BlockAnswerCarriesTheBlockOfTheFile) {
  DownloadRun run;
  run.Start(PlanOf(PlanKind::kFont), SetupOf(PlanKind::kFont));
  for (const RunEvent& e : PathTo(RunPhase::kStreaming)) run.Handle(e);
  const Steps steps = run.Handle(Block(1));
  // The frame must be the first step. If it were of another type, std::get would throw and fail
  // the test.
  const Bytes frame = std::get<Send>(steps.at(0)).frame;
  // 16 bytes of header, 256 of data and 2 of CRC. The size is asserted first because the substr
  // calls below rely on it.
  ASSERT_EQ(frame.size(), 274u);
  // The last 44 bytes of the file; the resize then adds 212 zeros. The block keeps its full size
  // in the frame although only 44 bytes count as progress.
  Bytes data = TestFile().substr(256);
  data.resize(256, '\0');
  // The block number takes the last four bytes of the header, highest byte first.
  EXPECT_EQ(BytesToHex(frame.substr(0, 16)), "4143543D302C4C3D3130302C00000001");
  EXPECT_EQ(frame.substr(16, 256), data);
  // The CRC covers header, data and padding, so a change to any of them changes these last two
  // bytes.
  EXPECT_EQ(BytesToHex(frame.substr(272)), MachineCrcHex(frame.substr(0, 272)));
}

// A program that readied the line (an in-memory display) starts at the first
// row; the fonts command's report text stands before "Time Out!".
TEST(RunMachineStart, ReadyLineStartsAtTheFirstRow) {
  DownloadRun run;
  RunSetup setup = SetupOf(PlanKind::kFont);
  // Start then returns the run's first steps itself: no opening, device check or speed switch
  // comes before them, and the machine waits at once for the answer to the query before the first
  // row.
  setup.lineReady = true;
  EXPECT_EQ(
      Lines(run.Start(PlanOf(PlanKind::kFont), setup)),
      (std::vector<std::string>{"notify run-start rows=1 bytes=300", "exchange model-query"}));
  EXPECT_TRUE(run.Began());
  // A second Start during a run is refused with an empty list of steps, so a caller has nothing to
  // carry out.
  EXPECT_TRUE(run.Start(PlanOf(PlanKind::kFont), setup).empty()) << "a run is under way";
}

// A run of several rows keeps a journal of the rows the display confirmed;
// a resumed run passes over the rows an earlier run confirmed on the same
// model, with no model query for them.
constexpr int kCp852 = 7;  // CP852 at 0x0015E000
// Used by the retry case, whose rows are 7 and 8 while row 6 was confirmed earlier.
constexpr int kCp857 = 8;  // CP857 at 0x000E1000
constexpr const char* kModel = "HV520-MK";

// Unlike Ok, this names the model. The name is what the journal stores and what a resumed run
// compares with the earlier one.
RunEvent ModelAnswered(const std::string& model = kModel) {
  return ExchangeEnded{true, "OK", model};
}

// The events from the start to the model query's answer, then each item's
// query, pause, set-up and its two blocks.
const std::vector<RunEvent> kToModelQuery = {Opened(), Ok(), Opened()};
// Starts from the query before an item and ends with the machine streaming: query answered, pause
// over, set-up echoed.
const std::vector<RunEvent> kToStreaming = {Ok(), PauseElapsed{}, Ok()};
const std::vector<RunEvent> kBothBlocks = {Block(0), Block(1)};

// An empty confirmedBefore is a run from the first row; a filled one resumes an earlier run. The
// default rows make a run of two items, since a run with one row to write keeps no journal.
struct JournalCase {
  std::string name;
  std::optional<RunSetup::ConfirmedRows> confirmedBefore;
  std::vector<RunEvent> before;  // after the model query's answer
  RunEvent event;
  std::vector<std::string> steps;
  std::vector<int> rows = {kCp850, kCp852};
};

class RunMachineJournal : public testing::TestWithParam<JournalCase> {};

TEST_P(RunMachineJournal, KeepsPassesOverAndDrops) {
  const JournalCase& c = GetParam();
  RunSetup setup = SetupOf(PlanKind::kFont);
  setup.confirmedBefore = c.confirmedBefore;
  DownloadRun run;
  // Every row carries the same 300-byte file, so EndMatching fits whichever item is being written,
  // and two rows add up to bytes=600.
  run.Start(BuildRunPlan(c.rows, false, TestFile()), setup);
  for (const RunEvent& e : kToModelQuery) run.Handle(e);
  for (const RunEvent& e : c.before) run.Handle(e);
  EXPECT_EQ(Lines(run.Handle(c.event)), c.steps);
}

std::vector<JournalCase> JournalCases() {
  // The earlier run confirmed CP850 on kModel. With the default rows this leaves CP852 as the one
  // item to write.
  const RunSetup::ConfirmedRows cp850Before{kModel, {kCp850}};
  const std::vector<std::string> itemOver = {"timer stop", "watch pause"};
  // All blocks of the item are sent and only the display's download end is still to come. Given
  // cp850Before, the same events would write CP852, because a row that is passed over uses up no
  // event.
  const std::vector<RunEvent> firstItemSent =
      Then(Then({ModelAnswered()}, kToStreaming), kBothBlocks);
  // A resumed run still reports rows=2 but bytes=300, as only the row left is to be sent, and its
  // item is numbered 2/2. The journal is written after the item's success and before the next
  // query. In the retry case it lists rows 6,7,8 although the plan holds 7 and 8, so the earlier
  // row is not lost. At the end the journal is dropped after the port closes, and the result is
  // 1/0: a row passed over does not count as a success of this run.
  return {
      {"a run from the first row drops the old journal",
       std::nullopt,
       {},
       ModelAnswered(),
       Join(kSwitch,
            {"journal drop", "notify run-start rows=2 bytes=600", "exchange model-query"})},
      {"resumed on the same model: the confirmed row is passed over unqueried",
       cp850Before,
       {},
       ModelAnswered(),
       Join(kSwitch, {"notify run-start rows=2 bytes=300",
                      "notify item-end 6 CP850 confirmed-before: confirmed by an earlier run",
                      "exchange model-query"})},
      {"resumed on another model: the journal is dropped and every row runs",
       cp850Before,
       {},
       ModelAnswered("HV310-MK"),
       Join(kSwitch,
            {"journal drop", "notify run-start rows=2 bytes=600", "exchange model-query"})},
      {"a confirmed item is kept in the journal", std::nullopt, firstItemSent, EndMatching(),
       Join(itemOver, {"notify item-end 6 CP850 succeeded", "journal HV520-MK confirmed=6 rows=6,7",
                       "exchange model-query"})},
      {"a failed item leaves the journal as it is", std::nullopt, firstItemSent,
       End(static_cast<uint16_t>(CRC16(TestFile()) ^ 1)),
       Join(itemOver, {"notify item-end 6 CP850 failed: CRC check error", "exchange model-query"})},
      {"resumed: the next item counts on from the passed-over row",
       cp850Before,
       {ModelAnswered(), Ok(), PauseElapsed{}},
       Ok(),
       {"watch start", "notify item-start 7 CP852 2/2 bytes=300 blocks=2", "pause 100 before-start",
        "send 0207272727", "timer 10000"}},
      {"resumed: the journal holds the earlier rows and the new one", cp850Before,
       Then(Then({ModelAnswered()}, kToStreaming), kBothBlocks), EndMatching(),
       Join(itemOver, {"notify item-end 7 CP852 succeeded",
                       "journal HV520-MK confirmed=6,7 rows=6,7", "exchange model-query"})},
      {"a retry of the rows left carries the earlier confirmed rows on",
       cp850Before,
       Then(Then({ModelAnswered()}, kToStreaming), kBothBlocks),
       EndMatching(),
       Join(itemOver, {"notify item-end 7 CP852 succeeded",
                       "journal HV520-MK confirmed=6,7 rows=6,7,8", "exchange model-query"}),
       {kCp852, kCp857}},
      {"every row handled: the journal is dropped",
       cp850Before,
       Then(Then(Then({ModelAnswered()}, kToStreaming), kBothBlocks), {EndMatching()}),
       Ok(),
       {"send 02070400002580 traced", "watch stop", "pause 100 before-close", "close",
        "journal drop", "notify run-end done 1/0", "message 64 Done! [Succeed 1 / Failed 0]",
        "notify busy-end"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Journal, RunMachineJournal, testing::ValuesIn(JournalCases()), CaseName());

// One row to write keeps no journal: a single download leaves that of a font
// run cut off on the same port alone.
TEST(RunMachineStart, OneRowKeepsNoJournal) {
  DownloadRun run;
  run.Start(PlanOf(PlanKind::kFont), SetupOf(PlanKind::kFont));
  for (const RunEvent& e : kToModelQuery) run.Handle(e);
  // The two answers collected are those in which a run of several rows touches its journal: the
  // model's answer, where an old one is dropped, and the item's success, where a row is added.
  std::vector<std::string> lines = Lines(run.Handle(ModelAnswered()));
  for (const RunEvent& e : Then(kToStreaming, kBothBlocks)) run.Handle(e);
  const std::vector<std::string> more = Lines(run.Handle(EndMatching()));
  lines.insert(lines.end(), more.begin(), more.end());
  // rfind with position 0 matches only at the start of a line, so this rejects "journal drop" as
  // well as a written journal.
  for (const std::string& line : lines)
    EXPECT_EQ(line.rfind("journal", 0), std::string::npos) << line;
}

// The report text comes from resultText, which SetupOf fills for kFonts only; the plain font plan
// in the streaming cases gives "message 16 Time Out!" without it.
TEST(RunMachineStart, FontRunsTimeOutWithTheirReportText) {
  DownloadRun run;
  run.Start(PlanOf(PlanKind::kFonts), SetupOf(PlanKind::kFonts));
  // PathTo was laid out for the one-font plan but fits here as well, since this plan also starts
  // with a font row.
  for (const RunEvent& e : PathTo(RunPhase::kStreaming)) run.Handle(e);
  // The message is the last step, after the port has closed and the busy state has ended, which is
  // why back() finds it.
  EXPECT_EQ(Lines(run.Handle(ReplyTimerFired{})).back(), "message 16 Download: \r\n\r\nTime Out!");
}

}  // namespace
}  // namespace lumora
