// libFuzzer target for the simulated display's input on the transfer side:
// a service setup and start for an item whose address and length come from
// the input, then a mix of well-made block frames (so the fuzzer gets through
// whole items), blocks with any number and data, raw bytes, pauses, the
// firmware wake and header, with the display's fault options picked by the
// input. Nothing may crash; a finished item holds exactly the data sent for
// it; every download end reports the CRC of what the flash holds (unless the
// wrong-CRC fault is on); once the line is quiet nothing waits in the input.
#include <cstddef>
#include <cstdint>

#include "common/crc16.h"
#include "common/tool_settings.h"
#include "fuzz_support.h"
#include "sim/sim_device.h"

namespace {

using namespace lumora;
using namespace lumora::sim;
using fuzz::Check;

constexpr size_t kBlock = 256;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Number(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | Byte();
    return value;
  }
  Bytes Take(size_t n) {
    n = std::min(n, size_ - at_);
    Bytes out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

Bytes BigEndian(uint32_t value, int bytes) {
  Bytes out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
  return out;
}

// An ACT frame from the tool: header, data, CRC of both.
Bytes ToolAct(char kind, uint32_t field, const Bytes& data) {
  static const char kHex[] = "0123456789ABCDEF";
  Bytes frame = Bytes("ACT=") + kind + ",L=" + kHex[data.size() >> 8 & 0xF] +
                kHex[data.size() >> 4 & 0xF] + kHex[data.size() & 0xF] + "," + BigEndian(field, 4) +
                data;
  return frame + CRC16Bytes(CRC16(frame));
}

SimOptions OptionsFrom(uint8_t bits, Input& in) {
  SimOptions options;
  options.stray_bytes = bits & 0x01;
  options.split_frames = bits & 0x02;
  options.other_act_kind = bits & 0x04;
  options.wrong_crc = bits & 0x08;
  if (bits & 0x10) options.repeat_block = in.Byte() % 8;
  if (bits & 0x20) options.stall_after_blocks = in.Byte() % 8;
  if (bits & 0x40) {  // a display that leaves blocks out
    options.skip_block = in.Byte() % 8;
    if (const uint8_t blocks = in.Byte() % 8) options.end_early = blocks;
  }
  if (bits & 0x80) {  // one that asks for blocks the item may not have, or never ends
    const uint8_t how = in.Byte();
    options.ask_block = how % 16;
    options.requests_past_end = how & 0x10;
    options.repeat_item_forever = how & 0x20;
    if (how & 0x40) options.repeat_block_forever = how % 8;
    if (how & 0x80) options.reset_after_blocks = how % 8 + 1;
  }
  return options;
}

// Download ends in what the display sent: each carries the CRC at offsets 14-15.
void CheckDownloadEnds(const std::vector<Outgoing>& out, Bytes& stream, const SimDevice& device,
                       bool wrongCrc) {
  for (const Outgoing& piece : out) stream += piece.data;
  // The whole header: an echoed service setup may hold "ACT=9" in its address.
  const Bytes header = "ACT=9,L=000,";
  for (size_t at = stream.find(header); at != Bytes::npos && at + 16 <= stream.size();
       at = stream.find(header)) {
    const Bytes reported = stream.substr(at + 14, 2);
    stream.erase(0, at + 16);
    const auto& flash = device.State().flash;
    // A format in the same read may have emptied the flash since.
    if (flash.empty()) continue;
    // The item written last is the one this end reports.
    const FlashItem* last = nullptr;
    for (const auto& [addr, item] : flash) {
      if (!last || item.write_no > last->write_no) last = &item;
    }
    Check((CRC16Bytes(CRC16(last->data)) == reported) != wrongCrc,
          "the download end reports the CRC of the flash");
  }
  if (stream.size() > 64) stream.erase(0, stream.size() - 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ToolSettings keys = DefaultToolSettings();
  Input in(data, size);
  const SimOptions options = OptionsFrom(in.Byte(), in);
  SimDevice device(options, keys);
  TimePoint now{};
  const uint32_t addr = in.Number(4);
  const uint32_t length = in.Number(2);
  device.Receive(MakeBytes({0x02, 0x10}) + BigEndian(addr, 4) + BigEndian(length, 4), now);
  device.Receive(MakeBytes({0x02, 0x07, 0x27, 0x27, 0x27}), now);
  Bytes sent(length, '\0');  // what the well-made blocks carried, by offset
  bool wellMadeOnly = true;
  Bytes stream;
  // An item whose only block is skipped ends at its start.
  CheckDownloadEnds(device.TakeOutput(), stream, device, options.wrong_crc);
  while (!in.Empty()) {
    const uint8_t op = in.Byte();
    switch (op % 6) {
      case 0: {  // the block the display asked for last, well made
        const DownloadProgress& item = device.State().download;
        const bool active = item.active && !item.firmware;
        const uint32_t block = item.next_block;
        const Bytes payload = in.Take(kBlock) + Bytes(kBlock, '\0');
        device.Receive(ToolAct('0', block, payload.substr(0, kBlock)), now);
        // After the item has ended the frame is no block any more.
        const size_t offset = static_cast<size_t>(block) * kBlock;
        if (active && offset < sent.size()) {
          sent.replace(offset, std::min(kBlock, sent.size() - offset), payload, 0,
                       std::min(kBlock, sent.size() - offset));
        }
        break;
      }
      case 1: {  // a block of any number and length, with a right CRC
        const uint32_t block = in.Number(1);
        device.Receive(ToolAct('0', block, in.Take(in.Byte())), now);
        wellMadeOnly = false;
        break;
      }
      case 2:  // raw bytes
        device.Receive(in.Take(in.Byte() % 32 + 1), now);
        wellMadeOnly = false;
        break;
      case 3:  // a pause
        now += std::chrono::milliseconds(4 * in.Byte());
        device.Tick(now);
        break;
      case 4:  // the firmware wake, then a header for a short image
        device.Receive(MakeBytes({0x07, 0x07, 0x07, 0x07}), now);
        device.Receive(ToolAct('1', in.Number(1), in.Take(2)), now);
        wellMadeOnly = false;
        break;
      default:  // noise at the wrong line settings
        device.ReceiveGarbage(in.Byte() % 8 + 1, now);
        wellMadeOnly = false;
        break;
    }
    CheckDownloadEnds(device.TakeOutput(), stream, device, options.wrong_crc);
  }
  now += std::chrono::seconds(1);
  device.Tick(now);
  Check(!device.Deadline(), "nothing waits once the line has been quiet");
  const auto& flash = device.State().flash;
  if (wellMadeOnly && flash.count(addr) != 0) {
    Check(flash.at(addr).data == sent, "a finished item holds exactly the data sent");
  }
  return 0;
}
