#include "serial/serial_link.h"

#include <algorithm>
#include <cctype>

#include "common/language.h"
#include "serial/serial_backend.h"

namespace lumora {

namespace {

constexpr size_t kReadPiece = 4096;  // the receive queue size requested at open

const char* const kReadFailedText = "Failed to read data";
const char* const kPortListFailedText = "Error opening registry key for serial port list";

std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string la = LowerAscii(a);
  const std::string lb = LowerAscii(b);
  return la != lb ? la < lb : a < b;  // equal but for case: a fixed order
}

// The open-error table: code, Chinese text (language 2052), English text.
struct OpenErrorRow {
  int code;
  const char* chinese;
  const char* english;
};
constexpr OpenErrorRow kOpenErrorRows[] = {
    {0, "此串口已经打开", "This serial port already opened"},
    {1, "OK", "OK"},
    {2, "打开串口出错，此串口不存在或被占用", "Error opening serial port"},
    {3, "初始化缓冲区出错", "Cannot setup comm buffer"},
    {4, "无法创建事件", "Unable to create event"},
};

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
  items = std::move(names);
  return true;
}

uint8_t OpenCommPort(CommHandle& handle, const std::string& portName, int baud, std::string* reason,
                     int* errnoValue) {
  SystemError failure;
  uint8_t code = kOpenAlreadyOpen;
  if (!handle) code = OpenSerialDevice(portName, baud, handle, failure);
  if (reason) *reason = failure.text;
  if (errnoValue) *errnoValue = failure.code;
  return code;
}

void CloseCommHandle(CommHandle& handle) { handle.reset(); }

void SetCommSpeed(CommHandle& handle, int baud) {
  if (handle) handle->SetSpeed(baud);
}

bool WriteComm(CommHandle& handle, const Bytes& data, std::string& err) {
  if (!handle) {
    err = "The serial port is not open";
    return false;
  }
  if (!handle->Write(data, err)) return false;
  err = "OK";
  return true;
}

bool SendComm(CommHandle& handle, const Bytes& data, std::string& err, const Bytes& suffix) {
  return WriteComm(handle, suffix.empty() ? data : data + suffix, err);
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
    if (!handle->ReadWaiting(piece, std::min(kReadPiece, waiting - data.size()), ignored) ||
        piece.empty()) {
      break;
    }
    data += piece;
  }
  if (data.empty()) return false;
  err = "OK";
  return true;
}

void OpenErrorText(uint32_t langId, int code, const std::string& prefix, std::string& text) {
  const bool chinese = langId == kLanguageChinesePrc;
  std::string message =
      chinese ? " 未知错误 " + std::to_string(code) : " Unknown Error " + std::to_string(code);
  for (const OpenErrorRow& row : kOpenErrorRows) {
    if (row.code == code) message = chinese ? row.chinese : row.english;
  }
  text = prefix + " " + message + "!";
}

uint8_t ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud,
                       std::string& err) {
  if (portName.empty()) {
    ctx.LastOpenReason.clear();
    ctx.LastOpenErrno = 0;
    OpenErrorText(ctx.LanguageId, kOpenFailed, "", err);
    return 2;
  }
  const uint8_t code =
      OpenCommPort(ctx.DisplayPort, portName, baud, &ctx.LastOpenReason, &ctx.LastOpenErrno);
  if (code == kOpenOk) return 1;
  OpenErrorText(ctx.LanguageId, code, "", err);
  return 3;
}

bool DisconnectDisplay(SerialContext& ctx) {
  CloseCommHandle(ctx.DisplayPort);
  return true;
}

}  // namespace lumora
