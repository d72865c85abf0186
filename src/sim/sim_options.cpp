#include "sim/sim_options.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "common/file_io.h"

namespace lumora::sim {

namespace {

constexpr std::array<long, 5> kDisplaySpeeds = {9600, 19200, 38400, 57600, 115200};

// One byte as two hex digits ("00", "5a").
std::optional<unsigned char> HexByte(const std::string& text) {
  if (text.size() != 2 || !std::isxdigit(static_cast<unsigned char>(text[0])) ||
      !std::isxdigit(static_cast<unsigned char>(text[1]))) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(std::stoi(text, nullptr, 16));
}

void AddLineFaultOptions(CLI::App& app, SimOptions& o) {
  app.add_option_function<std::string>(
         "--flood-after-switch",
         [&o](const std::string& text) { o.flood_after_switch = HexByte(text); },
         "after a speed switch away from the display's own speed, send this byte (2 hex "
         "digits) without end instead of any answer, until a switch back")
      ->check([](const std::string& text) -> std::string {
        return HexByte(text) ? "" : "give one byte as two hex digits, such as 00";
      });
  app.add_option("--check-delay", o.check_delay_ms,
                 "answer the device check MS later still (after --reply-delay)")
      ->check(CLI::Range(0, 60000));
}

void AddOptions(CLI::App& app, SimOptions& o) {
  app.add_option("--config", o.config_path, "tool settings file holding the shared keys");
  app.add_option("--state", o.state_path, "JSON state file of the display, rewritten on change");
  app.add_flag("--state-bytes", o.state_bytes, "include the flash contents in the state file");
  app.add_flag("!--no-traffic", o.traffic,
               "keep no record of the line's bytes and frames (a whole font run stays light)");
  app.add_option("--snapshot", o.snapshot_path,
                 "PNG picture of the screen, rewritten when it changes and on SIGUSR1");
  app.add_flag("--show", o.show, "draw the screen on stderr whenever it changes");
  app.add_flag("--line-rate", o.line_rate, "bytes take their wire time at the display's speed");
  // An FTDI driver's latency timer takes 0..255 ms.
  app.add_option("--reply-latency", o.reply_latency_ms,
                 "hold what the display sends as a USB adapter does: up to MS after a "
                 "packet's first byte, or until 62 bytes fill it")
      ->check(CLI::Range(0, 255));
  app.add_option("--baud", o.baud, "the display's own speed at start")
      ->check([](const std::string& text) -> std::string {
        try {
          if (IsDisplaySpeed(std::stol(text))) return {};
        } catch (const std::exception&) {
        }
        return "the display runs at 9600, 19200, 38400, 57600 or 115200 baud";
      });
  app.add_option("--firmware-version", o.firmware_version, "version reported to 02 0E")
      ->check(CLI::Range(0, 255 - 0x0E));
  app.add_option("--firmware-brings", o.firmware_brings,
                 "version reported to 02 0E once a firmware item is written")
      ->check(CLI::Range(0, 255 - 0x0E));
  app.add_option("--firmware-start-ms", o.firmware_start_ms,
                 "after a firmware item is written, no answer to 02 0E for MS")
      ->check(CLI::Range(0, 600000));
  app.add_flag("--silent", o.silent, "answer nothing on the display side");
  app.add_flag("--wrong-version", o.wrong_version, "answer the version query with 03 ...");
  app.add_flag("--wrong-date-check", o.wrong_date_check, "answer the date check wrongly");
  app.add_option("--model", o.model, "model name reported to the model query");
  app.add_flag("--model-no-nul", o.model_no_nul, "omit the 00h after the model name");
  app.add_flag("--wrong-auth", o.wrong_auth, "answer the device check wrongly");
  app.add_flag("--wrong-echo", o.wrong_echo, "echo the service setup with its last byte changed");
  app.add_flag("--wrong-crc", o.wrong_crc, "report a wrong CRC at each download end");
  app.add_flag("--silent-transfer", o.silent_transfer, "answer nothing on the transfer side");
  app.add_flag("--stray-bytes", o.stray_bytes, "send stray bytes before each ACT frame");
  app.add_flag("--split-frames", o.split_frames, "send ACT frames in pieces with pauses");
  app.add_flag("--other-act-kind", o.other_act_kind,
               "send an ACT frame of kind 5 before the block requests of an item");
  app.add_option("--reply-delay", o.reply_delay_ms,
                 "answer the model query, device check, service setup and wake MS late")
      ->check(CLI::Range(0, 60000));
  app.add_option("--reply-split", o.reply_split,
                 "send those answers in two pieces: the first N bytes, then the rest")
      ->check(CLI::PositiveNumber);
  app.add_option("--reply-gap", o.reply_gap_ms, "pause in ms before the rest of a split answer")
      ->check(CLI::Range(0, 60000));
  app.add_option("--reply-extra", o.reply_extra, "add N bytes 5Ah after each of those answers")
      ->check(CLI::Range(0, 4096));
  app.add_option("--stall-after-blocks", o.stall_after_blocks,
                 "stop requesting after N block requests of an item")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--repeat-block", o.repeat_block, "request block N of each item twice")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--exit-after-blocks", o.exit_after_blocks,
                 "exit (the port disappears) after N block requests of an item")
      ->check(CLI::PositiveNumber);
  AddLineFaultOptions(app, o);
}

// --model-file: a model name that no command line can carry.
void AddModelFileOption(CLI::App& app, SimOptions& o) {
  app.add_option("--model-file", o.model_file,
                 "model name reported to the model query: the bytes of FILE, any length")
      ->type_name("FILE")
      ->excludes(app.get_option("--model"));
}

bool ReadModelFile(SimOptions& o, std::string& message) {
  if (o.model_file.empty()) return true;
  std::string reason;
  if (!ReadUserFile(o.model_file, kNoFileSizeLimit, o.model, reason)) {
    message = "--model-file: cannot read " + o.model_file + ": " + reason;
    return false;
  }
  return true;
}

void AddBlockFaultOptions(CLI::App& app, SimOptions& o) {
  // Block numbers are 32 bits on the line.
  const CLI::Range blockNumber(0L, 0xFFFFFFFFL);
  app.add_option("--repeat-block-forever", o.repeat_block_forever,
                 "request block N of each item again every time it came, for ever")
      ->check(blockNumber);
  app.add_flag("--requests-past-end", o.requests_past_end,
               "after the last block, request the blocks after it, for ever");
  app.add_flag("--repeat-item-forever", o.repeat_item_forever,
               "after the last block, request the item's blocks from 0 again, for ever");
  app.add_option("--ask-block", o.ask_block,
                 "first request block N of each item, then its blocks from 0")
      ->check(blockNumber);
  app.add_option("--skip-block", o.skip_block, "never request block N of an item")
      ->check(blockNumber);
  app.add_option("--end-early", o.end_early,
                 "end each item after N blocks came, without requesting the rest")
      ->check(CLI::PositiveNumber);
  app.add_option("--reset-after-blocks", o.reset_after_blocks,
                 "restart (back at the stored speed) after N blocks of an item came")
      ->check(CLI::PositiveNumber);
  app.add_option("--faulty-items", o.faulty_items,
                 "only the first N items started show --wrong-crc, --stall-after-blocks, "
                 "--end-early and --reset-after-blocks")
      ->check(CLI::NonNegativeNumber);
}

}  // namespace

bool IsDisplaySpeed(long baud) {
  for (long speed : kDisplaySpeeds) {
    if (speed == baud) return true;
  }
  return false;
}

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& message, bool& help) {
  CLI::App app{"lumora-sim: a simulated customer display on a pseudo-terminal", "lumora-sim"};
  AddOptions(app, options);
  AddModelFileOption(app, options);
  AddBlockFaultOptions(app, options);
  help = false;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    help = true;
    message = app.help();
    return false;
  } catch (const CLI::ParseError& e) {
    message = e.what();
    return false;
  }
  return ReadModelFile(options, message);
}

}  // namespace lumora::sim
