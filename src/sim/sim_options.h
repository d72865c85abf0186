#pragma once
// Command line of lumora-sim: where it keeps its state, the display's own
// speed and identity, and the faults it can be told to show.
#include <optional>
#include <string>
#include <vector>

namespace lumora::sim {

struct SimOptions {
  std::string config_path;    // --config: tool settings file with the shared keys
  std::string state_path;     // --state: JSON state file, rewritten after every change
  bool state_bytes = false;   // --state-bytes: flash contents in the state file
  bool traffic = true;        // --no-traffic: rx_hex, tx_hex and frames stay empty
  std::string snapshot_path;  // --snapshot: PNG picture of the screen, kept up to date
  bool show = false;          // --show: draw the screen on stderr on every change
  bool line_rate = false;     // --line-rate: bytes take their wire time
  int baud = 9600;            // --baud: the display's own speed at start
  // --reply-latency: every byte the display sends is held as a USB serial
  // adapter's latency timer holds it (AdapterLatency), in ms; 0 for none.
  int reply_latency_ms = 0;
  int firmware_version = 30;
  // A firmware item written: the version it brings (--firmware-brings), and
  // how long the display starts it, answering no version query
  // (--firmware-start-ms).
  std::optional<int> firmware_brings;
  int firmware_start_ms = 0;
  bool silent = false;            // no answers on the display side
  bool wrong_version = false;     // version answer starts with 03
  bool wrong_date_check = false;  // date check answered with another byte
  // Transfer side.
  std::string model = "HV520-MK";
  bool model_no_nul = false;
  bool wrong_auth = false;
  bool wrong_echo = false;  // service setup echoed with its last byte changed
  bool wrong_crc = false;
  bool silent_transfer = false;
  bool stray_bytes = false;
  bool split_frames = false;
  bool other_act_kind = false;
  // Timing of the answers to the tool's synchronous frames (model query,
  // device check, service setup, firmware wake).
  int reply_delay_ms = 0;           // --reply-delay: the answer starts this late
  std::optional<long> reply_split;  // --reply-split N: first N bytes, then the rest
  int reply_gap_ms = 30;            // --reply-gap: pause before the rest
  int reply_extra = 0;              // --reply-extra N: N bytes 5Ah after the answer
  std::optional<long> stall_after_blocks;
  std::optional<long> repeat_block;
  std::optional<long> exit_after_blocks;

  // The model name's bytes from a file: a name of any length and any bytes
  // (escape sequences, line breaks) that a command line cannot carry.
  std::string model_file;  // --model-file

  // Faults of the line around the synchronous exchanges.
  // --flood-after-switch HEX: from a speed switch away from the display's own
  // speed until one back, this byte without end instead of every answer.
  std::optional<unsigned char> flood_after_switch;
  int check_delay_ms = 0;  // --check-delay: the device check's answer this much later

  // Faults of the block transfer: a display that never ends an item, asks for
  // a block the item does not have, ends it before every block came, or
  // restarts in the middle of it.
  std::optional<long> repeat_block_forever;  // --repeat-block-forever N
  bool requests_past_end = false;            // --requests-past-end
  bool repeat_item_forever = false;          // --repeat-item-forever
  std::optional<long> ask_block;             // --ask-block N: the first request
  std::optional<long> skip_block;            // --skip-block N: never asked for
  std::optional<long> end_early;             // --end-early N: the end after N blocks
  std::optional<long> reset_after_blocks;    // --reset-after-blocks N
  // --faulty-items N: only the first N items the display starts show
  // --wrong-crc, --stall-after-blocks, --end-early and --reset-after-blocks;
  // the items after them go right (a fault that a retry gets past).
  std::optional<long> faulty_items;
};

// Parses argv into options. Returns false with a message (or the help text,
// with help set) when the program should not run.
bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& message, bool& help);

// The display speeds the firmware knows (its settings-block numbers 0..4).
bool IsDisplaySpeed(long baud);

}  // namespace lumora::sim
