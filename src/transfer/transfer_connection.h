#pragma once
// The transfer connection: the TransferPort handle, the model query and the
// speed switch. Order of use in a run: device check (opens and closes the
// port), open, DetectDevice, SetTransferSpeed(115200), 500 ms, the tool's end
// to 115200, 100 ms; at the normal end SetTransferSpeed(SelectedBaud), 100 ms,
// close; after a failed item set-up the same with 300 ms.
#include <cstdint>
#include <string>
#include <vector>

#include "serial/port_connection.h"
#include "serial/serial_context.h"

namespace lumora {

// The model names a display may report, compared byte for byte.
const std::vector<std::string>& ModelTable();
// name is in ModelTable.
bool IsKnownModel(const std::string& name);

// OpenPortByName on TransferPort; through ctx.TransferHold when it holds
// portName.
OpResult OpenTransferPort(SerialContext& ctx, const std::string& portName, int baud);
// OpenTransferPort with SelectedPort and SelectedBaud unless TransferPort is
// open already (then success, nothing done).
OpResult EnsureTransferPort(SerialContext& ctx);
// Closes TransferPort if open. A hold stays.
void CloseTransferPort(SerialContext& ctx);
// Keeps the port open on TransferPort (opened by portName) reserved for this
// program until ReleaseTransferHold, while TransferPort is closed and opened
// again: a run holds it from the device check to its end. Nothing where the
// platform has no hold (Windows, where no one else can open the port while
// it is open, and which leaves the moment between a close and the next open).
void HoldTransferPort(SerialContext& ctx, const std::string& portName);
void ReleaseTransferHold(SerialContext& ctx);
// One model query on the open port. The name is read as it arrives until a
// 00h ends it and the line goes quiet; nothing by 100 ms after the query
// fails with "Failed to read data", and once part of a name has come the rest
// is waited for up to 172.8 ms after that. "OK", "Unknown model !" or
// "Not found Device : Time out !". named gets the name the display gave
// (without its 00h), known or not; empty when no whole name came.
bool DetectModel(SerialContext& ctx, std::string& err, std::string& named);
// Up to 51 DetectModel attempts, 100 ms apart; err and named hold the last
// attempt's (kStoppedText when ctx.StopRequested ended them). The port stays
// open.
bool DetectDevice(SerialContext& ctx, std::string& err, std::string& named);
// Tells the display to change its line speed; reads nothing and leaves the
// tool's own end as it is.
bool SetTransferSpeed(SerialContext& ctx, int32_t baud, std::string& err);

}  // namespace lumora
