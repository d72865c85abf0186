#include "sim/state_json.h"

#include <array>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "common/codepage.h"
#include "common/crc16.h"
#include "common/hex.h"
#include "sim/screen_fonts.h"

namespace lumora::sim {

namespace {

using nlohmann::json;

// Each cell is one character of the code page: decoded byte by byte, so a
// line always has 20 characters. Decodings are kept per code page (the state
// file is written on a thread of its own, the screen shown on the main one).
std::string CellText(int codePage, uint8_t byte) {
  // Held until the result has been copied out, so a second thread finds a code page's table either
  // absent or completely filled, not half done.
  static std::mutex mutex;
  static std::map<int, std::array<std::string, 256>> cache;
  const std::lock_guard lock(mutex);
  auto [it, added] = cache.try_emplace(codePage);
  if (added) {
    for (int b = 0; b < 256; ++b) {
      const Text text = CodePageToText(Bytes(1, static_cast<char>(b)), codePage);
      // A byte that decodes to nothing still takes up its cell, as "?"; otherwise the characters
      // after it would move left.
      it->second[static_cast<size_t>(b)] = text.empty() ? "?" : TextToUtf8(text);
    }
  }
  return it->second[byte];
}

std::string Hex16(uint16_t value) { return IntToHexBytes(value, 2); }

std::string AddrText(uint32_t addr) {
  // The firmware's address is a marker shown as a word, so readers of "addr" must expect text that
  // is not hex.
  return addr == kFirmwareAddr ? std::string("firmware")
                               : IntToHexBytes(static_cast<int32_t>(addr), 4);
}

json FramesJson(const std::vector<FrameRecord>& frames) {
  // Starts as an empty array because a default json value is null: without frames the file then
  // says [] and readers can loop over it as usual.
  json out = json::array();
  for (const FrameRecord& frame : frames) {
    out.push_back({{"kind", FrameKindName(frame.kind)}, {"hex", BytesToHex(frame.bytes)}});
  }
  return out;
}

json FlashJson(const std::map<uint32_t, FlashItem>& flash, bool withBytes) {
  json out = json::array();
  for (const auto& [addr, item] : flash) {
    json entry = {{"addr", AddrText(addr)},
                  {"len", item.data.size()},
                  {"crc", Hex16(item.crc)},
                  {"firmware", item.firmware}};
    if (item.firmware) entry["announced_crc"] = Hex16(item.announced_crc);
    entry["block_gap_ms"] = item.block_gap_ms ? json(*item.block_gap_ms) : json(nullptr);
    if (withBytes) entry["hex"] = BytesToHex(item.data);
    out.push_back(std::move(entry));
  }
  return out;
}

// By address, as the flash entries name it: {"00032000": 2, "firmware": 1}.
json ItemWritesJson(const std::map<uint32_t, long>& writes) {
  json out = json::object();
  for (const auto& [addr, count] : writes) out[AddrText(addr)] = count;
  return out;
}

json WireJson(const std::map<long, WireCount>& wire) {
  json out = json::array();
  for (const auto& [baud, count] : wire) {
    out.push_back({{"baud", baud}, {"rx", count.rx}, {"tx", count.tx}});
  }
  return out;
}

json DownloadJson(const DownloadProgress& item) {
  return {{"active", item.active},        {"firmware", item.firmware},
          {"addr", AddrText(item.addr)},  {"len", item.length},
          {"received", item.data.size()}, {"next_block", item.next_block},
          {"requests", item.requests},    {"bad_blocks", item.bad_blocks}};
}

json FontJson(const ScreenFont& font) {
  return {{"name", font.row.name},
          {"addr", AddrText(font.row.addr)},
          {"source", FontSourceName(font.source)}};
}

json ScreenFontsJson(const DeviceState& state) {
  // The same choice that SnapshotJobOf makes for the picture, so the names reported here are those
  // of the sets it is drawn with.
  const ScreenFonts fonts = ChooseScreenFonts(state);
  return {{"codepage", FontJson(fonts.code_page)},
          {"international", fonts.international ? FontJson(*fonts.international) : json(nullptr)}};
}

}  // namespace

std::string ScreenLineText(const DeviceState& state, int row) {
  // The display's own code page number has a meaning only together with the numbering in force;
  // CellText needs the Windows number.
  const int codePage = WindowsCodePageOf(state.codepage, state.numbering);
  std::string line;
  for (char c : state.screen.Line(row)) line += CellText(codePage, static_cast<uint8_t>(c));
  return line;
}

std::string StateToJson(const DeviceState& state, const StateExtras& extras) {
  const char* numbering = NumberingName(state.numbering);
  json doc = {
      {"port", extras.port},
      {"screen", {ScreenLineText(state, 1), ScreenLineText(state, 2)}},
      {"screen_hex", {BytesToHex(state.screen.Line(1)), BytesToHex(state.screen.Line(2))}},
      {"cursor", {{"row", state.screen.Row()}, {"col", state.screen.Col()}}},
      {"brightness", state.brightness},
      {"interchar", state.interchar},
      {"codepage", state.codepage},
      {"numbering", numbering ? json(numbering) : json(nullptr)},
      {"codepage_windows", WindowsCodePageOf(state.codepage, state.numbering)},
      {"settings_block_hex", BytesToHex(state.settings_block)},
      {"baud", state.baud},
      {"tty",
       {{"baud", state.tty_baud},
        {"eight_n_one", state.tty_eight_n_one},
        {"opens", state.tty_opens},
        {"closes", state.tty_closes},
        {"open", state.tty_opens > state.tty_closes}}},
      {"rx_hex", state.rx_hex},
      {"tx_hex", state.tx_hex},
      {"garbage_bytes", state.garbage_bytes},
      {"wire", WireJson(state.wire)},
      {"frames", FramesJson(state.frames)},
      {"firmware_version", state.firmware_version},
      {"restarts", state.restarts},
      {"model", state.model},
      {"mode", state.mode},
      {"download", DownloadJson(state.download)},
      {"flash", FlashJson(state.flash, extras.flash_bytes)},
      {"item_writes", ItemWritesJson(state.item_writes)},
      {"screen_fonts", ScreenFontsJson(state)},
      {"snapshot", extras.snapshot},
      {"snapshot_writes", extras.snapshot_writes},
      {"snapshot_current", extras.snapshot_current},
      {"snapshot_error", extras.snapshot_error},
  };
  // Replacement, not an exception, for bytes that are not UTF-8 (the model
  // name comes from the command line).
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace lumora::sim
