// Test tooling for running Windows programs under Wine against lumora-sim:
// loaded with LD_PRELOAD into the wineserver and the wine processes.
//
// A pseudo-terminal has no modem lines, so TIOCMGET and its setters fail on
// its slave side with ENOTTY/EINVAL. Wine treats a failed modem-status query
// as a broken port and ends every pending WaitCommEvent at once, so a receive
// watch could never wait. This library answers those ioctls for
// pseudo-terminal slaves as a null-modem cable would: the lines the program
// sets (DTR, RTS) are remembered for the process, and CTS, DSR and carrier
// are always on. Every other ioctl, and these on any other kind of file, go
// to the C library unchanged.
//
// It also makes pseudo-terminal slaves refuse one speed, 230400 baud (which
// the display never uses), as a driver refuses a speed its chip cannot make,
// so that the report of a refused speed can be tested: tcsetattr fails there
// with EINVAL and leaves the settings as they were.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

// Unix98 pseudo-terminal slaves (/dev/pts/N) have majors 136 to 143.
static int IsPtySlave(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
  const unsigned int major_number = major(st.st_rdev);
  return major_number >= 136 && major_number <= 143;
}

static const int kAlwaysOn = TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
static const int kSettable = TIOCM_DTR | TIOCM_RTS;
static int set_lines = TIOCM_DTR | TIOCM_RTS;

typedef int (*IoctlFn)(int, unsigned long, ...);

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* arg = va_arg(args, void*);
  va_end(args);

  static IoctlFn real_ioctl;
  if (!real_ioctl) real_ioctl = (IoctlFn)dlsym(RTLD_NEXT, "ioctl");
  const int saved_errno = errno;
  const int result = real_ioctl(fd, request, arg);
  const int is_modem_request =
      request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
  // EIO: the far end has gone (the simulator ended) and the line is hung up;
  // that failure is passed on, as a vanished device's would be.
  if (result == 0 || errno == EIO || !is_modem_request || arg == 0 || !IsPtySlave(fd)) {
    return result;
  }
  int* lines = (int*)arg;
  switch (request) {
    case TIOCMGET:
      *lines = __atomic_load_n(&set_lines, __ATOMIC_RELAXED) | kAlwaysOn;
      break;
    case TIOCMSET:
      __atomic_store_n(&set_lines, *lines & kSettable, __ATOMIC_RELAXED);
      break;
    case TIOCMBIS:
      __atomic_fetch_or(&set_lines, *lines & kSettable, __ATOMIC_RELAXED);
      break;
    default:  // TIOCMBIC
      __atomic_fetch_and(&set_lines, ~(*lines & kSettable), __ATOMIC_RELAXED);
      break;
  }
  errno = saved_errno;
  return 0;
}

// The speed a pseudo-terminal slave refuses (see the top of this file).
static const speed_t kRefusedSpeed = B230400;

typedef int (*TcsetattrFn)(int, int, const struct termios*);

int tcsetattr(int fd, int when, const struct termios* settings) {
  static TcsetattrFn real_tcsetattr;
  if (!real_tcsetattr) real_tcsetattr = (TcsetattrFn)dlsym(RTLD_NEXT, "tcsetattr");
  if (settings != 0 && cfgetospeed(settings) == kRefusedSpeed && IsPtySlave(fd)) {
    errno = EINVAL;
    return -1;
  }
  return real_tcsetattr(fd, when, settings);
}
