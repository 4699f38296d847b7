// Feeds arbitrary bytes to the readers of the kernel's HID files: the report-descriptor
// walk that finds the first application collection's usage, and the uevent reader. Only a
// crash, a hang or a sanitizer report is a failure.
//
// Layout of an input: one byte choosing the reader (even: report descriptor, odd: uevent),
// then that reader's input.

#include "DeviceCorePackage/OvHidRawDevices.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  if ((data[0] & 1) == 0) {
    uint16_t page = 0, usage = 0;
    OvApplication::OvHidRaw::findApplicationUsage(body, length, page, usage);
  } else {
    std::string name;
    uint16_t vendor = 0, product = 0;
    OvApplication::OvHidRaw::parseUevent(std::string(reinterpret_cast<const char*>(body), length), name, vendor,
                                         product);
  }
  return 0;
}
