#pragma once
// A serial line held in memory, for tests that play the display themselves
// where a pseudo-terminal adds nothing: the tool's end is a SerialPort
// (MemoryLine::Port) whose writes are recorded on the line, write by write,
// and whose received bytes are what the test has sent on the line. The line
// keeps what was written after the code under test has closed its port.
//
// Threads: as a real port, one thread (the tool's) writes and reads while a
// receive watch waits on its own thread; the test's thread uses the line at
// the same time.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "common/bytes.h"
#include "serial/serial_port.h"

namespace lumora {

class MemoryLine {
 public:
  // The display's answer to one write, sent at once; empty for none. It runs
  // under the line's lock, so it must not call the line.
  using Answer = std::function<Bytes(const Bytes& written)>;

  explicit MemoryLine(Answer answer = nullptr);

  // A port on this line, running at baud until SetSpeed changes it. Closing
  // (destroying) it ends its pending waits with false, as a real port's do.
  CommHandle Port(int baud = 115200);

  // Bytes the display sends: they wait at the port until it reads them.
  void Send(const Bytes& bytes);
  // True once the port has read every byte sent so far.
  bool AllTaken();
  // Waits until AllTaken; false when timeout passed first.
  bool WaitAllTaken(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits until AllTaken and a wait of the port (for bytes or for a receive
  // event) has begun since the last bytes were taken: code that reads on one
  // thread has then done what it does on reading them (noted the time of
  // their arrival) and gone back to waiting for more. False when timeout
  // passed first.
  bool WaitTakenAndWaitingAgain(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // The port's writes so far, one entry a write.
  std::vector<Bytes> Writes();
  // As the display reads the line: the next count written bytes that no
  // earlier Read returned, waiting up to timeout for them; what came.
  Bytes Read(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Every speed SetSpeed set, in order.
  std::vector<int> Speeds();
  // Waits until a wait of the port (for a receive event or for bytes) is
  // pending, for a test that must act only once the waiter is asleep (a
  // rearm ends only the waits pending); false when timeout passed first.
  bool WaitForWaiter(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // The line is lost (the cable pulled, the adapter gone): from now on
  // every call of the port fails and its waits end with false.
  void Break();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace lumora
