// lumora-serial-probe.exe: a small Windows program over the serial link, for
// checking the Win32 backend on a real machine.
//   lumora-serial-probe                      lists the ports
//   lumora-serial-probe COM3 9600 1B40       opens COM3, writes 1B 40, prints
//                                            what arrives within a second
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "serial/port_connection.h"
#include "serial/serial_link.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Appends to out, so a bad digit leaves the pairs before it there; the caller drops them. "1B40"
// gives the bytes 1B (1 * 16 + 11) and 40. Empty text is accepted and gives no bytes.
bool ParseHex(const std::string& text, lumora::Bytes& out) {
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

int ListPorts() {
  std::vector<std::string> ports;
  std::string err;
  if (!lumora::ListCommPorts(ports, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  for (const std::string& port : ports) std::printf("%s\n", port.c_str());
  return 0;
}

int Exchange(const std::string& port, int baud, const lumora::Bytes& data) {
  lumora::SerialContext ctx;
  if (const lumora::OpResult opened = lumora::ConnectDisplay(ctx, port, baud); !opened) {
    std::fprintf(stderr, "%s\n%s\n", opened.error.c_str(), opened.openFailure.reason.c_str());
    return 1;
  }
  std::string err;
  if (!lumora::SendComm(ctx.DisplayPort, data, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    lumora::DisconnectDisplay(ctx);
    return 1;
  }
  lumora::SerialPort& serial = *ctx.DisplayPort;
  // WaitReceiveEvent takes no time limit, so it waits on a thread of its own. After a second
  // without bytes RearmReceiveEvent ends the wait, and arrived.wait() then lets the thread finish
  // before the read and before the port it refers to is disconnected.
  auto arrived = std::async(std::launch::async, [&serial] { return serial.WaitReceiveEvent(); });
  if (arrived.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    serial.RearmReceiveEvent();
  }
  arrived.wait();
  lumora::Bytes reply;
  if (lumora::ReadComm(ctx.DisplayPort, reply, err)) {
    // As plain char, where that is signed, a byte such as E9 would print as FFFFFFE9.
    for (unsigned char byte : reply) std::printf("%02X", byte);
    std::printf("\n");
  } else {
    std::printf("%s\n", err.c_str());
  }
  lumora::DisconnectDisplay(ctx);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return ListPorts();
  lumora::Bytes data;
  // argc is tested first, so argv[3] is read just when it exists. Wrong usage ends with 2, a
  // failed list, connection or send with 1.
  if (argc != 4 || !ParseHex(argv[3], data)) {
    std::fprintf(stderr, "usage: lumora-serial-probe [PORT BAUD HEXBYTES]\n");
    return 2;
  }
  return Exchange(argv[1], std::atoi(argv[2]), data);
}
