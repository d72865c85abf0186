/*
 * Edits a termios record in memory without touching a device: a caller reads the record, changes
 * it here and writes it back. The combined setters are built from the single-setting ones, and one
 * table translates speeds in both directions.
 */
#include "serial/posix_line_settings.h"

namespace lumora {

namespace {

struct SpeedRow {
  int baud;
  speed_t constant;
};
constexpr SpeedRow kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},     {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},
#ifdef B460800
    {460800, B460800}, {921600, B921600},
#endif
};

}  // namespace

void SetRaw(termios& t) {
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
#ifdef IUCLC
  t.c_iflag &= ~static_cast<tcflag_t>(IUCLC);
#endif
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD;
}

void SetDataBits8(termios& t) {
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
  t.c_cflag |= CS8;
}

void SetParityNone(termios& t) {
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
#ifdef CMSPAR
  t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);  // mark/space parity
#endif
}

void SetStopBits1(termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB); }

int GetSpeed(const termios& t) {
  const speed_t constant = ::cfgetospeed(&t);
  for (const SpeedRow& row : kSpeeds) {
    if (row.constant == constant) return row.baud;
  }
  // B0, the hang-up speed, has no row and so ends here too.
  return 0;
}

bool SetSpeed(termios& t, int baud) {
  for (const SpeedRow& row : kSpeeds) {
    if (row.baud != baud) continue;
    // Both speeds go into a copy, so a refused output speed cannot leave t with just its input
    // speed changed.
    termios changed = t;
    if (::cfsetispeed(&changed, row.constant) != 0 || ::cfsetospeed(&changed, row.constant) != 0) {
      return false;
    }
    t = changed;
    return true;
  }
  return false;
}

// The speed comes last and is the one step that can fail: for an unlisted baud such as 12345 the
// result is false, with the frame bits of t already changed.
bool SetFrame8N1(termios& t, int baud) {
  SetDataBits8(t);
  SetParityNone(t);
  SetStopBits1(t);
  return SetSpeed(t, baud);
}

bool SetRaw8N1(termios& t, int baud) {
  SetRaw(t);
  return SetFrame8N1(t, baud);
}

}  // namespace lumora
