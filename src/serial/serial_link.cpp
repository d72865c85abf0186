/*
 * Holds the platform-independent part of the serial link: it checks for empty or already open
 * handles, sorts the port list and turns results into fixed texts, while the backend and the
 * SerialPort object do the device work. An open goes either by name or through a hold, and fills
 * the handle that the send, read and speed calls then use.
 */
#include "serial/serial_link.h"

#include <algorithm>
#include <cctype>

#include "serial/serial_backend.h"

namespace lumora {

namespace {

const char* const kPortListFailedText = "Error opening registry key for serial port list";

std::string LowerAscii(std::string s) {
  // tolower is undefined for negative values, which a plain char above 7Fh may have, hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string la = LowerAscii(a);
  const std::string lb = LowerAscii(b);
  // std::sort is not stable, so without this tie-break "COM3" and "com3" could come out in either
  // order; here "COM3" is first.
  return la != lb ? la < lb : a < b;  // equal but for case: a fixed order
}

}  // namespace

void SortPortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), LessIgnoringCase);
}

bool ListCommPorts(std::vector<std::string>& items, std::string& err) {
  std::vector<std::string> names;
  if (!ListSerialDevices(names)) {
    err = kPortListFailedText;
    return false;
  }
  SortPortNames(names);
  // Replaced only after success: a failed listing leaves the caller's items as they were.
  items = std::move(names);
  return true;
}

OpResult OpenCommPort(CommHandle& handle, const std::string& portName, int baud, PortHold* hold) {
  if (handle) return OpResult::OpenFailed(kOpenAlreadyOpen);
  return hold ? hold->OpenAgain(baud, handle) : OpenSerialDevice(portName, baud, handle);
}

void CloseCommHandle(CommHandle& handle) { handle.reset(); }

bool SetCommSpeed(CommHandle& handle, int baud) {
  std::string ignored;
  return !handle || handle->SetSpeed(baud, ignored);
}

bool SendComm(CommHandle& handle, const Bytes& data, std::string& err) {
  if (!handle) {
    err = "The serial port is not open";
    return false;
  }
  if (!handle->Write(data, err)) return false;
  err = "OK";
  return true;
}

bool ReadComm(CommHandle& handle, Bytes& data, std::string& err) {
  data.clear();
  err = kReadFailedText;
  if (!handle) return false;
  handle->RearmReceiveEvent();
  size_t waiting = 0;
  std::string ignored;
  if (!handle->QueryWaiting(waiting, ignored)) return false;
  // Only what was waiting at the query: bytes arriving meanwhile stay for the
  // next read, so a steady stream cannot keep this call busy.
  while (data.size() < waiting) {
    Bytes piece;
    // With 5000 bytes waiting, a full first piece of 4096 leaves 904 to ask for. A failed or empty
    // read ends the loop but keeps the earlier pieces, and the call then still succeeds.
    if (!handle->ReadWaiting(piece, std::min(kReadPieceSize, waiting - data.size()), ignored) ||
        piece.empty()) {
      break;
    }
    data += piece;
  }
  if (data.empty()) return false;
  err = "OK";
  return true;
}

}  // namespace lumora
