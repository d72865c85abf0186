#pragma once
// The simulated display: takes the bytes that arrive on its line, cuts them
// into frames according to its mode, changes its state and queues answers.
// It knows nothing of the pseudo-terminal; the line (sim_line) feeds it and
// sends what it queues.
//
// Timing rules of the firmware:
// - A frame whose start has arrived but whose rest does not follow within
//   kIncompleteGap is dropped (recorded as "incomplete").
// - The settings block (AAh right after a date check) is at least 127 bytes.
//   One whose 127th byte is the 00h padding ends there; a longer one (long
//   welcome texts leave no padding) runs on to the first pause of
//   kSettingsGap in the line, so that it is taken whole.
// - A run of text bytes is recorded as one "text" frame until another frame
//   or a pause of kTextGap.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/bytes.h"
#include "common/tool_settings.h"
#include "sim/device_state.h"
#include "sim/sim_options.h"

namespace lumora::sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

inline constexpr std::chrono::milliseconds kIncompleteGap{500};
inline constexpr std::chrono::milliseconds kSettingsGap{20};
inline constexpr std::chrono::milliseconds kTextGap{100};
// The pause between the pieces of a frame sent with --split-frames.
inline constexpr std::chrono::milliseconds kSplitPause{15};
inline constexpr size_t kSettingsBlockLength = 127;

// A piece of output, sent after a pause (counted from the end of the piece
// before it).
struct Outgoing {
  Bytes data;
  std::chrono::milliseconds pause_before{0};
};

class SimDevice {
 public:
  SimDevice(const SimOptions& options, const ToolSettings& keys);

  // Bytes received at the display's own speed and framing.
  void Receive(const Bytes& data, TimePoint now);
  // Bytes received at another speed or framing: to the display they are
  // noise, which also breaks any frame or transfer in progress.
  void ReceiveGarbage(size_t count, TimePoint now);
  // Completes whatever waited for a pause in the line.
  void Tick(TimePoint now);
  // When Tick has something to do, if ever.
  std::optional<TimePoint> Deadline() const;

  std::vector<Outgoing> TakeOutput();
  // Bytes that have actually gone out on the line.
  void NoteSent(const char* data, size_t count);
  void NoteLineSettings(long baud, bool eightNOne);
  // Opens and closes of the device by the tool (or anyone else).
  void NoteOpenClose(long opens, long closes);
  // True once the display should vanish (--exit-after-blocks), after its
  // queued output has gone out.
  bool ExitRequested() const { return exit_requested_; }

  const DeviceState& State() const { return state_; }
  // Grows with every change of the state; the screen's own counter with every
  // change of what the screen shows.
  uint64_t Revision() const { return revision_; }
  uint64_t ScreenRevision() const { return screen_revision_; }

 private:
  enum class Mode { kDisplay, kDownload, kUpgrade, kFirmware };
  enum class ActStep { kTaken, kNeedMore, kNotAct };
  struct Setup {
    uint32_t addr = 0;
    uint32_t length = 0;
  };

  // device_input.cpp: cutting the input into frames.
  void Process(TimePoint now);
  bool TakeSettingsBlock(TimePoint now);
  ActStep TakeActFrame();
  void DropPending(TimePoint now);
  void SetMode(Mode mode);
  void Record(FrameKind kind, const Bytes& frame);
  // Text bytes in a row are one frame until another frame or a pause.
  void RecordText(const Bytes& text);
  void Changed() { ++revision_; }
  void ScreenChanged() {
    ++screen_revision_;
    Changed();
  }

  // device_display.cpp: the display commands.
  void HandleFrame(FrameKind kind, const Bytes& frame);
  void HandleText(const Bytes& frame, TimePoint now);
  void HandleCharacterSet(FrameKind kind, const Bytes& frame);
  void HandleSettingsBlock(const Bytes& block);
  void Restart();
  void ApplyStoredSettings();
  void Answer(const Bytes& data);

  // device_transfer.cpp: the transfer commands and the block transfer.
  void HandleTransferFrame(FrameKind kind, const Bytes& frame);
  void HandleBlock(const Bytes& frame, uint32_t length);
  void HandleFirmwareHeader(const Bytes& frame, uint32_t length);
  void StartItem(bool firmware, uint32_t addr, uint32_t length);
  void RequestBlock(uint32_t block);
  // What the display asks for after block came.
  void NextAfterBlock(uint32_t block);
  // Requests block next (or the one after it, when it is skipped); past the
  // item's blocks the item ends (or, as told, goes on for ever).
  void RequestFrom(uint32_t next);
  void FinishItem();
  // The item under way shows the item faults (--faulty-items).
  bool ItemFaulty() const;
  // FlashItem::block_gap_ms of item.
  static std::optional<double> MeanBlockGap(const DownloadProgress& item);
  // extraDelay: on top of --reply-delay.
  void AnswerTransfer(const Bytes& data,
                      std::chrono::milliseconds extraDelay = std::chrono::milliseconds{0});
  void SendAct(const Bytes& frame);
  // --flood-after-switch: the next piece of the flood, once the one before
  // has gone out and its pause has passed; and when that is.
  void Flood(TimePoint now);
  std::optional<TimePoint> FloodDeadline() const;

  SimOptions options_;
  ToolSettings keys_;
  DeviceState state_;
  Mode mode_ = Mode::kDisplay;
  Bytes pending_;
  TimePoint last_rx_{};
  bool settings_armed_ = false;  // the last frame was a date check
  bool text_open_ = false;       // the last frame was text, still growing
  long configured_baud_;         // speed of the stored settings (or --baud)
  std::optional<Setup> setup_;   // from the service setup, for the next item
  bool repeated_ = false;        // --repeat-block done for this item
  long items_started_ = 0;       // for --faulty-items
  bool exit_requested_ = false;
  // --firmware-start-ms: the version is answered again from here.
  TimePoint firmware_started_{};
  bool flooding_ = false;   // --flood-after-switch: away from its own speed
  size_t unsent_ = 0;       // output taken by the line and not yet sent
  TimePoint next_flood_{};  // the next piece of the flood not before this
  std::vector<Outgoing> output_;
  uint64_t revision_ = 1;
  uint64_t screen_revision_ = 1;
};

}  // namespace lumora::sim
