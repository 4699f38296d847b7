#pragma once

#include "OvApplicationExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OvApplication {

// The human-interface devices of the machine as the kernel's hidraw driver lists them:
// /sys/class/hidraw/hidrawN (its device's uevent and report descriptor) and the node
// /dev/hidrawN, both under a root folder ("/" for the machine; tests give a recorded tree).
namespace OvHidRaw {

// The largest report descriptor the kernel hands out; longer files are read this far only.
const std::size_t cMaxReportDescriptorSize = 4096;

struct OvHidRawDevice
{
  // "hidrawN".
  std::string mNode;
  // The kernel's HID_NAME: manufacturer and product joined with one blank.
  std::string mName;
  uint16_t mVendorID = 0;
  uint16_t mProductID = 0;
  // Of the first application collection; 0 and 0 when the descriptor has none.
  uint16_t mUsagePage = 0;
  uint16_t mUsage = 0;
};

// The usage page and usage of the report descriptor's first application collection; false
// when there is none (also for a truncated or malformed descriptor, read no further than
// size bytes).
OV_APPLICATION_API bool findApplicationUsage(const uint8_t* data, std::size_t size, uint16_t& usagePage,
                                             uint16_t& usage);

// The name and identifiers of a uevent text (lines KEY=value); false without a well-formed
// HID_ID ("bus:vendor:product" in hexadecimal).
OV_APPLICATION_API bool parseUevent(const std::string& text, std::string& name, uint16_t& vendorID,
                                    uint16_t& productID);

// The devices in hidraw order (by N) whose node opens for reading and writing; a device
// without a readable uevent or whose node cannot be opened is left out. Empty when the class
// folder is absent or unreadable: a machine without hidraw access has no devices.
OV_APPLICATION_API std::vector<OvHidRawDevice> listDevices(const std::string& root);

} // namespace OvHidRaw
} // namespace OvApplication
