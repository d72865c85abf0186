// The Win32 backend of SerialPort: a COM device opened without sharing, with
// overlapped input and output, 4096-byte driver queues, 8-N-1 at the chosen
// speed, reads that return at once and writes bounded by the port's write
// time-outs (100 ms a byte + 1000 ms).
#include <algorithm>
#include <memory>
#include <string>

#include "serial/receive_waits.h"
#include "serial/serial_backend.h"
#include "serial/win32_system_error.h"

namespace lumora {

namespace {

constexpr DWORD kQueueSize = kReadPieceSize;  // receive and send queues requested at open

// The time-outs set at open: a read returns at once with what has arrived;
// a write of n bytes may take at most 100 x n + 1000 ms.
constexpr COMMTIMEOUTS kTimeouts = {
    MAXDWORD,  // ReadIntervalTimeout
    0,         // ReadTotalTimeoutMultiplier
    0,         // ReadTotalTimeoutConstant
    100,       // WriteTotalTimeoutMultiplier, ms a byte
    1000,      // WriteTotalTimeoutConstant, ms
};

// One overlapped operation with an event of its own, so that waits on the
// port and reads or writes from the other thread never take each other's
// completion.
class OverlappedIo {
 public:
  OverlappedIo() { ov_.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~OverlappedIo() {
    if (ov_.hEvent) ::CloseHandle(ov_.hEvent);
  }
  OverlappedIo(const OverlappedIo&) = delete;
  OverlappedIo& operator=(const OverlappedIo&) = delete;

  bool Valid() const { return ov_.hEvent != nullptr; }
  HANDLE Event() const { return ov_.hEvent; }
  OVERLAPPED* Get() { return &ov_; }
  // Ready for the next operation.
  void Reset() {
    const HANDLE event = ov_.hEvent;
    ov_ = OVERLAPPED{};
    ov_.hEvent = event;
    ::ResetEvent(event);
  }

 private:
  OVERLAPPED ov_{};
};

// Speed, 8 data bits, no parity, 1 stop bit, and no XON/XOFF flow control:
// the transfer frames carry 11h and 13h as data, and a driver that keeps the
// flow control it found (Wine does) would swallow them and stop sending. Every
// other field of the driver's state is written back as read. Returns the
// system's error code, 0 when the driver took the settings; on a refusal the
// previous settings stay in force.
DWORD ApplyFrame8N1(HANDLE device, int baud) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(device, &dcb)) return ::GetLastError();
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  return ::SetCommState(device, &dcb) ? 0 : ::GetLastError();
}

void SignalEvent(HANDLE event) { ::SetEvent(event); }

class Win32SerialPort final : public SerialPort {
 public:
  Win32SerialPort(HANDLE device, std::string name)
      : device_(device), name_(std::move(name)), waits_(&SignalEvent) {}

  ~Win32SerialPort() override {
    waits_.CloseAndWaitGone();
    ::CloseHandle(device_);
  }

  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  bool Write(const Bytes& data, std::string& err) override {
    if (data.empty()) return true;
    OverlappedIo io;
    if (!io.Valid()) return Fail("Cannot write to", ::GetLastError(), err);
    // Nothing is purged first: bytes already received stay for the next read.
    if (!::WriteFile(device_, data.data(), static_cast<DWORD>(data.size()), nullptr, io.Get()) &&
        ::GetLastError() != ERROR_IO_PENDING) {
      return Fail("Cannot write to", ::GetLastError(), err);
    }
    DWORD written = 0;
    // No time-out of its own: the port's write time-outs bound this wait.
    if (!::GetOverlappedResult(device_, io.Get(), &written, TRUE)) {
      return Fail("Cannot write to", ::GetLastError(), err);
    }
    if (written < data.size()) {
      err = Message("Cannot write to", "timed out with " + std::to_string(written) + " of " +
                                           std::to_string(data.size()) + " bytes sent");
      return false;
    }
    return true;
  }

  bool QueryWaiting(size_t& count, std::string& err) override {
    DWORD errors = 0;  // flagged line errors, cleared and not examined
    COMSTAT status{};
    if (!::ClearCommError(device_, &errors, &status)) {
      return Fail("Cannot query", ::GetLastError(), err);
    }
    count = status.cbInQue;
    return true;
  }

  bool ReadWaiting(Bytes& data, size_t maxCount, std::string& err) override {
    data.clear();
    OverlappedIo io;
    if (!io.Valid()) return Fail("Cannot read from", ::GetLastError(), err);
    char buffer[kReadPieceSize];
    while (data.size() < maxCount) {
      // Never more than has arrived: a read of more stays pending under Wine
      // despite the time-outs that make it return at once on Windows.
      size_t waiting = 0;
      if (!QueryWaiting(waiting, err)) {
        if (!data.empty()) break;
        return false;
      }
      const DWORD wanted =
          static_cast<DWORD>(std::min({sizeof buffer, maxCount - data.size(), waiting}));
      if (wanted == 0) break;
      io.Reset();
      DWORD got = 0;
      if ((!::ReadFile(device_, buffer, wanted, nullptr, io.Get()) &&
           ::GetLastError() != ERROR_IO_PENDING) ||
          !::GetOverlappedResult(device_, io.Get(), &got, TRUE)) {
        // Bytes already taken are returned; the failure shows again next time.
        if (!data.empty()) break;
        return Fail("Cannot read from", ::GetLastError(), err);
      }
      if (got == 0) break;
      data.append(buffer, got);
    }
    return true;
  }

  // A speed the driver refuses fails with its reason; the old speed stays.
  bool SetSpeed(int baud, std::string& err) override {
    const DWORD code = ApplyFrame8N1(device_, baud);
    return code == 0 || Fail("Cannot set the speed of", code, err);
  }

  bool WaitReceiveEvent() override { return Wait(nullptr); }
  bool WaitReceiveEventOrStop(const StopSignal& stop) override { return Wait(&stop); }

  // Setting the mask again ends a pending WaitCommEvent with an empty set.
  void RearmReceiveEvent() override { ::SetCommMask(device_, EV_RXCHAR); }

 private:
  std::string Message(const char* action, const std::string& detail) const {
    return std::string(action) + " serial port " + name_ + ": " + detail;
  }

  bool Fail(const char* action, DWORD code, std::string& err) const {
    err = Message(action, Win32Error(code).text);
    return false;
  }

  // Each wait has a cancel event of its own, set by a stop request or by the
  // destructor; a stop requested before the wait began is seen as well.
  bool Wait(const StopSignal* stop) {
    const HANDLE cancel = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!cancel) return false;
    const bool ok =
        waits_.Run(cancel, stop, [this, cancel] { return WaitCommEventOrCancel(cancel); });
    ::CloseHandle(cancel);
    return ok;
  }

  bool WaitCommEventOrCancel(HANDLE cancel) {
    OverlappedIo io;
    if (!io.Valid()) return false;
    DWORD events = 0;  // the watch does not look at which event occurred
    if (::WaitCommEvent(device_, &events, io.Get())) return true;
    if (::GetLastError() != ERROR_IO_PENDING) return false;  // e.g. the device is gone
    const HANDLE handles[2] = {io.Event(), cancel};
    const DWORD which = ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (which != WAIT_OBJECT_0) {
      // Setting the mask again ends the wait everywhere; Wine ignores
      // CancelIoEx on a pending WaitCommEvent. The cancel stays for drivers
      // that need it.
      ::SetCommMask(device_, EV_RXCHAR);
      ::CancelIoEx(device_, io.Get());
    }
    // Also after a cancel: io and events stay in use until the wait is over.
    DWORD ignored = 0;
    if (::GetOverlappedResult(device_, io.Get(), &ignored, TRUE)) return which == WAIT_OBJECT_0;
    // A wait ended by a new mask (a read's rearm) completes with an empty
    // event set on Windows and fails as aborted under Wine: a wake-up either
    // way, not a failed port.
    return which == WAIT_OBJECT_0 && ::GetLastError() == ERROR_OPERATION_ABORTED;
  }

  const HANDLE device_;
  const std::string name_;
  ReceiveWaits<HANDLE> waits_;
};

}  // namespace

OpResult OpenSerialDevice(const std::string& portName, int baud, CommHandle& handle) {
  // The device namespace, so that COM10 and above open as well.
  const std::wstring path = L"\\\\.\\" + Utf8ToWide(portName);
  const HANDLE device = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (device == INVALID_HANDLE_VALUE) return OpenFailed(kOpenFailed, Win32Error(::GetLastError()));
  // Only character devices: a name that reaches a file is never written into.
  if (::GetFileType(device) != FILE_TYPE_CHAR) {
    ::CloseHandle(device);
    return OpenFailed(kOpenFailed, {ERROR_BAD_DEVICE, "Not a serial device"});
  }
  if (!::SetupComm(device, kQueueSize, kQueueSize)) {
    const SystemError error = Win32Error(::GetLastError());
    ::CloseHandle(device);
    return OpenFailed(kOpenQueueFailed, error);
  }
  // As the POSIX open: settings the driver refuses leave its own in force.
  ApplyFrame8N1(device, baud);
  COMMTIMEOUTS timeouts = kTimeouts;  // all five values are ours
  ::SetCommTimeouts(device, &timeouts);
  ::SetCommMask(device, EV_RXCHAR);
  handle = std::make_unique<Win32SerialPort>(device, portName);
  return OpResult::Success();
}

}  // namespace lumora
