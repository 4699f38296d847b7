#pragma once

#include "OvFoundationExport.h"

#include <string>

#include <termios.h>

// Serial ports through termios. A port is a file descriptor; -1 is the invalid value. On
// failure the functions leave the system's error number in errno.
namespace OvFoundation {
namespace Platform {

const int cInvalidSerialHandle = -1;

// Opens an existing device for reading and writing, for this process alone (other opens are
// refused while it is open), without making it the controlling terminal; writes go straight
// to the device. -1 on failure.
OV_FOUNDATION_API int openSerialDevice(const char* path);
OV_FOUNDATION_API bool closeSerialDevice(int handle);

// termios has no driver queue sizes: any size of at least 0 is accepted as it is.
OV_FOUNDATION_API bool setSerialQueueSizes(int handle, int bytes);
OV_FOUNDATION_API bool getSerialSettings(int handle, struct termios& settings);
// Applies a text of the form "baud=<speed> parity=<n|e|o|m|s> data=<5..8> stop=<1|2>" to
// settings; false, leaving settings unchanged, unless the whole text has that form with a
// speed termios knows.
OV_FOUNDATION_API bool buildSerialSettings(const char* text, struct termios& settings);
// Raw bytes, no CTS output flow control, no software flow control, bytes with a parity
// error read as 0, XON, XOFF and end-of-file characters 0xFF.
OV_FOUNDATION_API void adjustSerialSettings(struct termios& settings);
OV_FOUNDATION_API bool applySerialSettings(int handle, const struct termios& settings);
// Reads return at once with what has arrived; writes have no time limit.
OV_FOUNDATION_API bool setSerialTimeouts(int handle);
// Raises the DTR line; false on devices without modem lines (pseudo-terminals).
OV_FOUNDATION_API bool raiseSerialDTR(int handle);

// At most size bytes of what has arrived; 0 when nothing has, -1 on failure.
OV_FOUNDATION_API int readSerial(int handle, void* buffer, int size);
// One write; the bytes written, -1 on failure.
OV_FOUNDATION_API int writeSerial(int handle, const void* buffer, int size);

// The system's text for an error number.
OV_FOUNDATION_API std::string getSystemErrorText(int error);

} // namespace Platform
} // namespace OvFoundation
