#pragma once
// The frame exchanges on the transfer port (SerialContext::TransferPort).
// Every operation refuses with "Serial Port Not Opened!" and sends nothing
// when the port is closed. Every wait ends at its own limit whatever the
// display sends, and at once, with kStoppedText (answer_wait.h), when
// ctx.StopRequested asks to stop. Frames sent and answers gathered are written to the
// debug trace as "----> " / "<---- " followed by upper-case hex.
#include <string>

#include "common/bytes.h"
#include "serial/serial_context.h"

namespace lumora {

inline constexpr const char* kPortNotOpened = "Serial Port Not Opened!";

// Sends the service setup frame (ServiceSetupFrame) and waits for its exact
// 10-byte echo, read as it arrives until it is complete and the
// line goes quiet (bytes beyond the tenth fail it). The line is looked at
// 200 ms after the frame, then every 100 ms for up to 4320 ms; a look that
// finds nothing new fails at once ("Failed to read data").
bool SendServiceSetup(SerialContext& ctx, const Bytes& frame, std::string& err);
// Repeats the firmware wake until the loader answers "A"; other bytes are
// dropped one per round, each round sending the wake again. Fails
// ("Upgrade Failed: Time out 1!") once 8640 ms have passed, silent or not.
bool WaitUpgradeReady(SerialContext& ctx, std::string& err);
// Sends a frame on the transfer port without a trace line (start download,
// firmware header, format).
bool SendTransferFrame(SerialContext& ctx, const Bytes& frame, std::string& err);
// The same with its "----> " trace line (block data, speed switch).
bool SendTracedFrame(SerialContext& ctx, const Bytes& frame, std::string& err);
// Sends the frame of an exchange whose answer is read next (model query,
// service setup, device check), with its trace line. Bytes the port received
// before and nobody read are dropped first (traced as "dropped, unread: "):
// a late answer of an exchange that has ended would otherwise be taken for
// the start of this one's answer.
bool SendForAnswer(SerialContext& ctx, const Bytes& frame, std::string& err);

}  // namespace lumora
