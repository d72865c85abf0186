#pragma once
// The outcome of one operation, as it goes from the serial port up to the
// handler that shows it: the success flag and the error text that every
// operation reports and, when the operation failed in opening a port, why.
// The same value travels unchanged; only the layer that knows the language
// of the open-error text (serial/port_connection.h) writes that text into it.
#include <cstdint>
#include <string>
#include <utility>

namespace lumora {

// Why one open failed, so that a caller can say more than the fixed
// open-error text (the system's reason, what the user can do about it).
struct OpenFailure {
  bool failed = false;   // the port could not be opened (also: no port name)
  uint8_t openCode = 0;  // the open result code the open-error text is chosen by
  std::string reason;    // the system's reason (errno text, Windows message); may be empty
  int systemError = 0;   // errno, or GetLastError on Windows; 0 when the system gave none
};

struct OpResult {
  bool ok = false;
  std::string error;        // "OK" or the message of the failure, as the user is shown it
  OpenFailure openFailure;  // failed only when the operation could not open its port

  explicit operator bool() const { return ok; }

  static OpResult Success(std::string text = "OK") { return {true, std::move(text), {}}; }
  static OpResult Failure(std::string error) { return {false, std::move(error), {}}; }
  // A failed open with its open result code and the system's reason; the
  // error text is the open-error text's to write (OpenPortByName).
  static OpResult OpenFailed(uint8_t openCode, std::string reason = {}, int systemError = 0) {
    return {false, {}, {true, openCode, std::move(reason), systemError}};
  }
};

}  // namespace lumora
