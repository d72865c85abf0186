#include "sim/pty_line.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace lumora::sim {

namespace {

std::string Reason(const char* action) { return std::string(action) + ": " + std::strerror(errno); }

constexpr std::pair<speed_t, long> kSpeeds[] = {
    {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
    {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
    {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

}  // namespace

long SpeedOfTermios(unsigned speed) {
  for (const auto& [constant, baud] : kSpeeds) {
    if (constant == speed) return baud;
  }
  return 0;
}

PtyLine::~PtyLine() { Close(); }

bool PtyLine::Open(std::string& err) {
  master_fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_fd_ < 0) {
    err = Reason("cannot create a pseudo-terminal");
    return false;
  }
  if (::grantpt(master_fd_) != 0 || ::unlockpt(master_fd_) != 0) {
    err = Reason("cannot unlock the pseudo-terminal");
    Close();
    return false;
  }
  char name[128];
  if (::ptsname_r(master_fd_, name, sizeof name) != 0) {
    err = Reason("cannot name the pseudo-terminal");
    Close();
    return false;
  }
  slave_path_ = name;
  slave_fd_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave_fd_ < 0) {
    err = Reason(("cannot open " + slave_path_).c_str());
    Close();
    return false;
  }
  // Raw mode, so that no byte is changed on its way; the tool sets its own
  // speed and framing when it opens the device.
  termios tio{};
  if (::tcgetattr(slave_fd_, &tio) != 0) {
    err = Reason("cannot read the pseudo-terminal's settings");
    Close();
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  if (::tcsetattr(slave_fd_, TCSANOW, &tio) != 0) {
    err = Reason("cannot set the pseudo-terminal to raw mode");
    Close();
    return false;
  }
  const int flags = ::fcntl(master_fd_, F_GETFL);
  if (flags < 0 || ::fcntl(master_fd_, F_SETFL, flags | O_NONBLOCK) != 0) {
    err = Reason("cannot make the pseudo-terminal non-blocking");
    Close();
    return false;
  }
  // Without the watch the line still works; only the open and close rules
  // of HandleOpenClose are missing.
  watch_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_fd_ >= 0 &&
      ::inotify_add_watch(watch_fd_, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    ::close(watch_fd_);
    watch_fd_ = -1;
  }
  return true;
}

void PtyLine::HandleOpenClose(long& opens, long& closes) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(watch_fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN) {
        // Bytes the display sent while the port was closed are lost. An
        // open beside a user that has the port (a second program, refused
        // or not) must leave that user's bytes alone.
        if (users_ == 0) ::tcflush(slave_fd_, TCIFLUSH);
        ++users_;
        ++opens;
      }
      if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
        // A real port forgets exclusive use at its last close; the
        // pseudo-terminal would keep it while the simulator holds it.
        users_ = users_ > 0 ? users_ - 1 : 0;
        if (users_ == 0) ::ioctl(slave_fd_, TIOCNXCL);
        ++closes;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void PtyLine::Close() {
  if (watch_fd_ >= 0) ::close(watch_fd_);
  if (slave_fd_ >= 0) ::close(slave_fd_);
  if (master_fd_ >= 0) ::close(master_fd_);
  watch_fd_ = slave_fd_ = master_fd_ = -1;
}

LineSettings PtyLine::Settings() const {
  LineSettings line;
  termios tio{};
  if (slave_fd_ < 0 || ::tcgetattr(slave_fd_, &tio) != 0) return line;
  line.baud = SpeedOfTermios(::cfgetospeed(&tio));
  line.eight_n_one =
      (tio.c_cflag & CSIZE) == CS8 && (tio.c_cflag & PARENB) == 0 && (tio.c_cflag & CSTOPB) == 0;
  return line;
}

long PtyLine::Read(Bytes& out, std::string& err) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_fd_, buffer, sizeof buffer);
    if (n > 0) {
      out.assign(buffer, static_cast<size_t>(n));
      return n;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    // EIO cannot happen while our own slave descriptor is open; anything
    // else means the line is gone.
    err = n == 0 ? std::string("the pseudo-terminal was closed") : Reason("read failed");
    return -1;
  }
}

long PtyLine::Write(const char* data, size_t count, std::string& err) {
  for (;;) {
    const ssize_t n = ::write(master_fd_, data, count);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    err = Reason("write failed");
    return -1;
  }
}

}  // namespace lumora::sim
