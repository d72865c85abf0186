#pragma once
// The display's command frames and the operations that send them.
//
// Every operation opens DisplayPort with SelectedPort and SelectedBaud when it
// is not open already (ConnectDisplay), writes one frame, does its own wait and
// read, and closes the port again. The one exception is a passed date check,
// which leaves the port open for the settings block that follows it. Each
// operation returns its outcome: the success flag, the error text ("OK" or a
// message) and, when the port could not be opened, ConnectDisplay's failure
// unchanged.
//
// The frames themselves are built in display_frames.h.
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "common/op_result.h"
#include "display/display_frames.h"
#include "serial/port_connection.h"
#include "serial/serial_context.h"

namespace lumora {

// The wait after the version query, the initialize command and the date check.
inline constexpr int kDisplayAnswerWaitMs = 200;

// Asks the firmware version. version is -1 unless the display answered with a
// first byte 02h; then it is the second byte minus 14 (a missing second byte
// counts as 0). Failure text: "Read Version Error !" (or the open error).
OpResult ReadFirmwareVersion(SerialContext& ctx, int& version);
// 1B 40, then 200 ms. True whenever the port could be opened.
OpResult InitializeDisplay(SerialContext& ctx);
// 1B EF 02 00 and the stamp bytes (stamp: hex text, read tolerantly), 200 ms,
// then the first answer byte as two upper-case hex digits must equal expected.
// On success DisplayPort stays open for the block that follows; on every
// failure it is closed. Failure texts: "Failed to read data", "Check Error".
OpResult SendDateCheck(SerialContext& ctx, const std::string& stamp, const std::string& expected);
OpResult RestartDisplay(SerialContext& ctx);
OpResult ClearDisplay(SerialContext& ctx);
// text is in the display's code page already; only its first 40 bytes go out.
// An empty text writes nothing and succeeds.
OpResult ShowText(SerialContext& ctx, const Bytes& text);
// Row and column are 1-based and sent unchanged (the column byte first).
OpResult ShowTextAt(SerialContext& ctx, int row, int column, const Bytes& text);
// Level 0 is sent as 1, a level above 4 as 4.
OpResult SetBrightness(SerialContext& ctx, uint8_t level);
OpResult SetInterChar(SerialContext& ctx, uint8_t number, int numbering);
OpResult SetCodePage(SerialContext& ctx, uint8_t number, int numbering);
// data unchanged, 00h bytes included, any length.
OpResult SendRawBytes(SerialContext& ctx, const Bytes& data);

}  // namespace lumora
