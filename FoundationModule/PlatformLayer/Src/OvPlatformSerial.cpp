/*
 * Opens and configures a terminal device and moves bytes through it, using termios and ioctl.
 * Settings travel in a caller-owned termios: getSerialSettings fills it, buildSerialSettings and
 * adjustSerialSettings edit it in memory, and the device changes only when applySerialSettings
 * writes it back. setSerialTimeouts does its own read and write of the device settings, so it
 * belongs after applySerialSettings, which would otherwise overwrite its values. Failures are
 * reported through the return value, with the reason in errno.
 */
#include "PlatformLayer/OvPlatformSerial.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace OvFoundation {
namespace Platform {

namespace {

// Pairs a rate in bits per second with its termios code, because the B constants need not equal
// the rate they name.
struct OvSpeed
{
  long mBaud;
  speed_t mCode;
};

const OvSpeed cSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Reads "<name>=" at cursor; advances past it.
bool readName(const char*& cursor, const char* name)
{
  const size_t length = std::strlen(name);
  // The '=' test runs only after the whole name has matched, so cursor[length] is at most the
  // terminating zero. On a mismatch the cursor stays put.
  if (std::strncmp(cursor, name, length) != 0 || cursor[length] != '=')
    return false;
  cursor += length + 1;
  return true;
}

// Decimal digits with an optional sign, at most 9 digits.
bool readNumber(const char*& cursor, long& value)
{
  bool negative = false;
  if (*cursor == '-' || *cursor == '+')
    negative = *cursor++ == '-';
  if (*cursor < '0' || *cursor > '9')
    return false;
  long number = 0;
  int digits = 0;
  while (*cursor >= '0' && *cursor <= '9') {
    // Nine digits give at most 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow.
    if (++digits > 9)
      return false;
    number = number * 10 + (*cursor++ - '0');
  }
  value = negative ? -number : number;
  return true;
}

bool readSpace(const char*& cursor)
{
  if (*cursor != ' ')
    return false;
  ++cursor;
  return true;
}

} // namespace

int openSerialDevice(const char* path)
{
  if (path == nullptr) {
    errno = EINVAL;
    return cInvalidSerialHandle;
  }
  const int handle = open(path, O_RDWR | O_NOCTTY | O_SYNC | O_CLOEXEC);
  if (handle < 0)
    return cInvalidSerialHandle;
  // The descriptor is closed on this and the next failure path; errno is saved first because close
  // may overwrite it.
  if (!isatty(handle)) {
    const int error = errno;
    close(handle);
    errno = error == 0 ? ENOTTY : error;
    return cInvalidSerialHandle;
  }
  // Exclusive mode makes later opens of the terminal fail with EBUSY, except for privileged
  // processes.
  if (ioctl(handle, TIOCEXCL) != 0) {
    const int error = errno;
    close(handle);
    errno = error;
    return cInvalidSerialHandle;
  }
  return handle;
}

bool closeSerialDevice(int handle)
{
  if (handle < 0) {
    errno = EBADF;
    return false;
  }
  // Exclusive mode belongs to the terminal, not to this descriptor, so it is lifted while the
  // handle is still open.
  ioctl(handle, TIOCNXCL);
  return close(handle) == 0;
}

bool setSerialQueueSizes(int handle, int bytes)
{
  if (handle < 0 || bytes < 0) {
    errno = handle < 0 ? EBADF : EINVAL;
    return false;
  }
  return true;
}

bool getSerialSettings(int handle, struct termios& settings)
{
  return tcgetattr(handle, &settings) == 0;
}

// Fields come in fixed order with one space between them, as in "baud=9600 parity=n data=8
// stop=1". The incoming settings serve as the base, so unrelated flags survive, and they are left
// untouched on failure.
bool buildSerialSettings(const char* text, struct termios& settings)
{
  // Set up front so that the parsing and range failures below can simply return false.
  errno = EINVAL;
  if (text == nullptr)
    return false;
  const char* cursor = text;
  long baud = 0, data = 0, stop = 0;
  char parity = 0;
  if (!readName(cursor, "baud") || !readNumber(cursor, baud) || !readSpace(cursor))
    return false;
  if (!readName(cursor, "parity") || *cursor == '\0')
    return false;
  parity = *cursor++;
  if (!readSpace(cursor) || !readName(cursor, "data") || !readNumber(cursor, data) || !readSpace(cursor))
    return false;
  if (!readName(cursor, "stop") || !readNumber(cursor, stop) || *cursor != '\0')
    return false;

  const OvSpeed* speed = nullptr;
  for (const OvSpeed& candidate : cSpeeds) {
    if (candidate.mBaud == baud)
      speed = &candidate;
  }
  // The range check on data also guards the cSizes index: 5 gives entry 0 (CS5), 8 gives entry 3
  // (CS8).
  if (speed == nullptr || data < 5 || data > 8 || (stop != 1 && stop != 2))
    return false;

  struct termios built = settings;
  built.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  built.c_iflag &= ~static_cast<tcflag_t>(INPCK);
  static const tcflag_t cSizes[] = {CS5, CS6, CS7, CS8};
  built.c_cflag |= cSizes[data - 5];
  if (stop == 2)
    built.c_cflag |= CSTOPB;
  switch (parity) {
  case 'n':
  case 'N':
    break;
  case 'e':
  case 'E':
    built.c_cflag |= PARENB;
    break;
  case 'o':
  case 'O':
    built.c_cflag |= PARENB | PARODD;
    break;
  // With CMSPAR the parity bit is constant: PARODD selects mark (1), its absence selects space
  // (0).
  case 'm':
  case 'M':
    built.c_cflag |= PARENB | CMSPAR | PARODD;
    break;
  case 's':
  case 'S':
    built.c_cflag |= PARENB | CMSPAR;
    break;
  default:
    return false;
  }
  // adjustSerialSettings leaves INPCK alone but clears IGNPAR and PARMRK, so a byte with a parity
  // error is then read as zero.
  if (built.c_cflag & PARENB)
    built.c_iflag |= INPCK;
  if (cfsetispeed(&built, speed->mCode) != 0 || cfsetospeed(&built, speed->mCode) != 0)
    return false;
  settings = built;
  errno = 0;
  return true;
}

void adjustSerialSettings(struct termios& settings)
{
  // Raw bytes: no line editing, echo, signals or translation of any byte.
  settings.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | IGNPAR);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // No CTS output flow control; the receiver is on, and a missing carrier hangs nothing up.
  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  settings.c_cflag |= CREAD | CLOCAL;
  settings.c_cc[VSTART] = static_cast<cc_t>(0xFF);
  settings.c_cc[VSTOP] = static_cast<cc_t>(0xFF);
  settings.c_cc[VEOF] = static_cast<cc_t>(0xFF);
}

bool applySerialSettings(int handle, const struct termios& settings)
{
  // TCSANOW takes effect at once, without waiting for pending output to drain.
  return tcsetattr(handle, TCSANOW, &settings) == 0;
}

bool setSerialTimeouts(int handle)
{
  struct termios settings;
  if (tcgetattr(handle, &settings) != 0)
    return false;
  // With both at zero, read returns at once with whatever has arrived, possibly nothing. This
  // holds only while ICANON is off, as adjustSerialSettings leaves it.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  return tcsetattr(handle, TCSANOW, &settings) == 0;
}

bool raiseSerialDTR(int handle)
{
  int lines = TIOCM_DTR;
  // TIOCMBIS raises just the lines in the mask; RTS and the others keep their state.
  return ioctl(handle, TIOCMBIS, &lines) == 0;
}

// Returns the bytes read, possibly fewer than size, 0 when nothing is available, or -1 on error. A
// read interrupted by a signal is retried.
int readSerial(int handle, void* buffer, int size)
{
  if (size <= 0)
    return 0;
  for (;;) {
    const ssize_t count = read(handle, buffer, static_cast<size_t>(size));
    if (count >= 0)
      return static_cast<int>(count);
    if (errno == EINTR)
      continue;
    return errno == EAGAIN ? 0 : -1;
  }
}

// May accept only part of the buffer, so the caller has to send the rest from the returned count.
// Unlike in readSerial, EAGAIN counts as an error here.
int writeSerial(int handle, const void* buffer, int size)
{
  if (size <= 0)
    return 0;
  for (;;) {
    const ssize_t count = write(handle, buffer, static_cast<size_t>(size));
    if (count >= 0)
      return static_cast<int>(count);
    if (errno != EINTR)
      return -1;
  }
}

std::string getSystemErrorText(int error)
{
  char buffer[256];
  // The GNU form returns the text, which may or may not be in buffer.
  const char* text = strerror_r(error, buffer, sizeof(buffer));
  return text != nullptr ? std::string(text) : std::string();
}

} // namespace Platform
} // namespace OvFoundation
