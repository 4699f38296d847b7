#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// One serial port of the system, used synchronously: open it by its device name (such as
// /dev/ttyS0), configure speed, parity, data and stop bits, read what has arrived without
// waiting, write, discard pending input and close. Every failure is reported through
// OvException::create and answered with false, 0 or the short count; nothing throws. Owns
// its device and its name; not copied; one thread at a time.
class OV_FOUNDATION_API OvSerialPort
{
public:
  // A closed port.
  OvSerialPort();
  // Opens portName, when not null, and configures it when that succeeded; the results are
  // reported, not returned.
  OvSerialPort(const char* portName, int baudRate, char parity, int dataBits, int stopBits, int queueSize);
  virtual ~OvSerialPort();

  // Closes first. The device must exist; it is then this process's alone until closed.
  bool open(const char* portName);
  // parity: 'n', 'e', 'o', 'm' or 's'. Every step is tried even after one failed; false when
  // any did, and the port then stays opened but not configured. False without a report on a
  // port never opened.
  bool configure(int baudRate, char parity, int dataBits, int stopBits, int queueSize);
  // Also a port opened but never configured gives its device back.
  void close();
  // What has arrived, at most size bytes, without waiting; 0 on a port not configured.
  int read(char* buffer, int size);
  // The bytes written; fewer than size are reported.
  int write(const void* buffer, int size);
  // Discards what has arrived.
  void flush();
  // Each byte as its bits and its hexadecimal value, to the standard output.
  void printBuffer(const char* buffer, int size);

  bool isOpen() const { return mHandle >= 0; }
  bool isConfigured() const { return mConfigured; }
  // Null when closed.
  const char* getPortName() const { return mPortName; }

private:
  OvSerialPort(const OvSerialPort&) = delete;
  OvSerialPort& operator=(const OvSerialPort&) = delete;

  // Negative when no device is open.
  int mHandle;
  // Owned copy of the device name; null when closed.
  char* mPortName;
  bool mConfigured;
};

} // namespace OvFoundation
