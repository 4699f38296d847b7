/*
 * Drives a serial port through the platform layer: open() gets a handle, configure() applies the
 * line settings, and read(), write() and flush() then move bytes. The handle tells whether the
 * device is open, while mConfigured tells whether the last configure() succeeded in full. Reading
 * needs mConfigured, but writing needs only the handle. Failures are reported through
 * OvException::create and also shown in the return values, except in close(), which returns
 * nothing.
 */
#include "SystemPackage/OvSerialPort.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformSerial.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace OvFoundation {

namespace {

// The drivers were given this long to settle before new settings.
const std::chrono::milliseconds cSettleTime(500);
const int cFlushChunk = 1024;

void reportSystemError(int error)
{
  OvException::create("System error detail : " + Platform::getSystemErrorText(error));
}

void reportFailure(const std::string& message)
{
  // The error code is copied first, because creating the exception may itself change errno before
  // the detail is reported.
  const int error = errno;
  OvException::create(message);
  reportSystemError(error);
}

} // namespace

OvSerialPort::OvSerialPort()
  : mHandle(Platform::cInvalidSerialHandle)
  , mPortName(nullptr)
  , mConfigured(false)
{
}

OvSerialPort::OvSerialPort(const char* portName, int baudRate, char parity, int dataBits, int stopBits, int queueSize)
  : OvSerialPort()
{
  if (portName != nullptr && open(portName))
    configure(baudRate, parity, dataBits, stopBits, queueSize);
}

OvSerialPort::~OvSerialPort()
{
  close();
}

bool OvSerialPort::open(const char* portName)
{
  // The earlier port is closed before the name is looked at, so open(nullptr) acts as a plain
  // close and returns false.
  close();
  if (portName == nullptr)
    return false;
  const size_t length = std::strlen(portName);
  mPortName = new char[length + 1];
  std::memcpy(mPortName, portName, length + 1);
  mHandle = Platform::openSerialDevice(mPortName);
  if (mHandle >= 0)
    return true;
  reportFailure(std::string("OvSerialPort::open(): can't open port ") + mPortName + ".");
  return false;
}

bool OvSerialPort::configure(int baudRate, char parity, int dataBits, int stopBits, int queueSize)
{
  if (mPortName == nullptr)
    return false;
  // A failed step clears this flag but does not return, so one call reports each step that fails.
  // Even a refused queue size keeps the settings below from being applied, though they are still
  // read and built.
  bool ok = true;
  if (!Platform::setSerialQueueSizes(mHandle, queueSize)) {
    reportFailure("OvSerialPort::configure(): can't Setup Com");
    ok = false;
  }
  struct termios settings
  {
  };
  if (!Platform::getSerialSettings(mHandle, settings)) {
    reportFailure("OvSerialPort::configure(): can't get Comm State");
    ok = false;
  }
  std::this_thread::sleep_for(cSettleTime);
  char text[128];
  // For 9600, 'N', 8 and 1 the text is "baud=9600 parity=N data=8 stop=1".
  std::snprintf(text, sizeof(text), "baud=%d parity=%c data=%d stop=%d", baudRate, parity, dataBits, stopBits);
  if (!Platform::buildSerialSettings(text, settings)) {
    reportFailure("OvSerialPort::configure(): can't build BCD");
    ok = false;
  }
  Platform::adjustSerialSettings(settings);
  // Settings that were not read or not built are not applied: a port is never left half
  // configured with them.
  if (ok && !Platform::applySerialSettings(mHandle, settings)) {
    reportFailure("OvSerialPort::open(): can't set Comm State");
    ok = false;
  }
  // Devices without modem lines (pseudo-terminals) have no DTR to raise.
  Platform::raiseSerialDTR(mHandle);
  if (!Platform::setSerialTimeouts(mHandle)) {
    reportFailure("OvSerialPort::open(): can't set Comm timeouts");
    ok = false;
  }
  // One failed step is enough to keep read() returning 0, even though the device stays open.
  mConfigured = ok;
  return ok;
}

void OvSerialPort::close()
{
  // The name is copied before its buffer is freed, since the failure message below still needs it.
  const std::string name = mPortName != nullptr ? mPortName : "";
  delete[] mPortName;
  mPortName = nullptr;
  if (mHandle >= 0) {
    if (!Platform::closeSerialDevice(mHandle)) {
      reportSystemError(errno);
      OvException::create("OvSerialPort::open(): can't close port " + name + ".");
    }
    // The handle is dropped even when closing failed, so a second close() or the destructor does
    // not try it again.
    mHandle = Platform::cInvalidSerialHandle;
  }
  mConfigured = false;
}

int OvSerialPort::read(char* buffer, int size)
{
  if (!mConfigured)
    return 0;
  const int count = Platform::readSerial(mHandle, buffer, size);
  // An error and an absence of data both come back as 0.
  return count > 0 ? count : 0;
}

int OvSerialPort::write(const void* buffer, int size)
{
  // A closed port counts as -1, then as 0 bytes written, so any positive size is reported as a
  // short write. A size of 0 reports nothing.
  const int written = mHandle >= 0 ? Platform::writeSerial(mHandle, buffer, size) : -1;
  const int count = written > 0 ? written : 0;
  if (count < size)
    OvException::create("OvSerialPort::write(): can't write " + std::to_string(size) + " bytes to buffer (" +
                        std::to_string(count) + " bytes written).");
  return count;
}

void OvSerialPort::flush()
{
  char chunk[cFlushChunk];
  // A full chunk means more may be waiting. With 2500 bytes pending, reads of 1024, 1024 and 452
  // end the loop; an unconfigured port ends it at once, as read() gives 0.
  while (read(chunk, cFlushChunk) == cFlushChunk) {
  }
}

void OvSerialPort::printBuffer(const char* buffer, int size)
{
  if (size < 1) {
    std::printf("\n");
    return;
  }
  for (int i = 0; i < size; ++i) {
    const unsigned char byte = static_cast<unsigned char>(buffer[i]);
    for (int bit = 7; bit >= 0; --bit)
      std::printf("%s", (byte >> bit) & 1u ? "1" : "0");
    // The value is sign-extended before printing: byte 0x41 gives "01000001(41)," but byte 0xFF
    // gives "11111111(ffffffff),".
    std::printf("(%1x),", static_cast<unsigned>(static_cast<int>(static_cast<signed char>(buffer[i]))));
  }
  std::printf("\n");
}

} // namespace OvFoundation
