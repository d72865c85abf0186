/*
 * Polls QueryWaiting until bytes wait, the query fails or a steady-clock deadline passes.
 */
#include "serial/serial_port.h"

#include <thread>

namespace lumora {

bool SerialPort::WaitReadableOrTimeOut(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    size_t waiting = 0;
    std::string ignored;
    if (!QueryWaiting(waiting, ignored)) return false;
    // Checked after the query, so a zero timeout still looks once.
    if (waiting > 0 || std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace lumora
