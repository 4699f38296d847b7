/*
 * Lists the hidraw nodes of a machine tree from the kernel's class folder under a given root. For
 * a node, listDevices reads name and identifiers from the uevent, tries to open the node under
 * dev/, then takes the first application collection's usage from the report descriptor. A node
 * without a valid identifier, or one that does not open, is dropped, while a missing or unusable
 * descriptor leaves it in the list. The two parsers work on bytes in memory and need no device.
 */
#include "DeviceCorePackage/OvHidRawDevices.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace OvApplication {
namespace OvHidRaw {

namespace {

// Items of a report descriptor (HID 1.11, 6.2.2): the prefix byte holds the size code
// (bits 0-1), the type (bits 2-3: main, global, local) and the tag (bits 4-7).
const uint8_t cLongItemPrefix = 0xFE;
const uint8_t cTypeMain = 0;
const uint8_t cTypeGlobal = 1;
const uint8_t cTypeLocal = 2;
// Usage page and usage share tag 0; the item type, global or local, tells them apart.
const uint8_t cTagUsagePage = 0x0;
const uint8_t cTagUsage = 0x0;
const uint8_t cTagCollection = 0xA;
const uint32_t cApplicationCollection = 1;

// Takes at most four bytes, as the shift must stay below 32. The bytes 0x34 0x12 give 0x1234, and
// no bytes give 0.
uint32_t readLittleEndian(const uint8_t* data, std::size_t size)
{
  uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<uint32_t>(data[i]) << (8 * i);
  return value;
}

// Reads one colon-separated field and moves the position past its colon, or to the end of the text
// after the last field. The limit of eight digits keeps the value within 32 bits. On failure
// position and value stay as they were.
bool readHexField(const std::string& text, std::size_t& at, uint32_t& value)
{
  const std::size_t end = text.find(':', at);
  const std::string field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  if (field.empty() || field.size() > 8 || field.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  value = static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 16));
  at = end == std::string::npos ? text.size() : end + 1;
  return true;
}

bool readFile(const std::string& path, std::string& content, std::size_t limit)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  // The buffer shrinks below to the bytes received; a file longer than the limit is cut and still
  // counts as read.
  content.assign(limit, '\0');
  file.read(&content[0], static_cast<std::streamsize>(limit));
  content.resize(static_cast<std::size_t>(file.gcount()));
  return true;
}

// The N of "hidrawN", or -1 for another name.
long hidrawNumber(const std::string& name)
{
  static const std::string cPrefix = "hidraw";
  // At most nine digits are accepted, so the number fits even a 32-bit long.
  if (name.size() <= cPrefix.size() || name.compare(0, cPrefix.size(), cPrefix) != 0 ||
      name.size() > cPrefix.size() + 9)
    return -1;
  const std::string digits = name.substr(cPrefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::strtol(digits.c_str(), nullptr, 10);
}

// Tests access by really opening the node: missing permission, or a folder in the node's place,
// makes it fail.
bool opensForReadingAndWriting(const std::string& path)
{
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

} // namespace

// Walks the items up to the first application collection. The two outputs are written only on
// success, so after false the caller keeps its own values.
bool findApplicationUsage(const uint8_t* data, std::size_t size, uint16_t& usagePage, uint16_t& usage)
{
  uint32_t page = 0;
  uint32_t lastUsage = 0;
  bool hasUsage = false;
  std::size_t at = 0;
  while (at < size) {
    const uint8_t prefix = data[at];
    if (prefix == cLongItemPrefix) {
      // Long item: data size, tag, data; it names no usage.
      if (size - at < 3)
        return false;
      // The bytes FE 02 10 AA BB advance by 3 + 2 = 5.
      at += 3 + static_cast<std::size_t>(data[at + 1]);
      continue;
    }
    // Size code 3 stands for four data bytes; 0, 1 and 2 stand for themselves.
    const std::size_t length = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (at + 1 + length > size)
      return false;
    const uint32_t value = readLittleEndian(data + at + 1, length);
    const uint8_t type = (prefix >> 2) & 3;
    const uint8_t tag = prefix >> 4;
    if (type == cTypeGlobal && tag == cTagUsagePage) {
      page = value;
    } else if (type == cTypeLocal && tag == cTagUsage) {
      // A four-byte usage carries its own page in the upper half.
      lastUsage = length == 4 ? value : (page << 16) | value;
      hasUsage = true;
    } else if (type == cTypeMain) {
      if (tag == cTagCollection && value == cApplicationCollection) {
        if (!hasUsage)
          return false;
        // Page 1 with the one-byte usage 4 was stored as 0x00010004, which splits back into 1 and
        // 4.
        usagePage = static_cast<uint16_t>(lastUsage >> 16);
        usage = static_cast<uint16_t>(lastUsage & 0xFFFF);
        return true;
      }
      // Local items last until the next main item.
      hasUsage = false;
    }
    at += 1 + length;
  }
  return false;
}

bool parseUevent(const std::string& text, std::string& name, uint16_t& vendorID, uint16_t& productID)
{
  bool hasIdentifiers = false;
  std::istringstream lines(text);
  std::string line;
  name.clear();
  while (std::getline(lines, line)) {
    if (line.compare(0, 7, "HID_ID=") == 0) {
      std::size_t at = 7;
      uint32_t bus = 0, vendor = 0, product = 0;
      // The fields share one position, so they must be read left to right; the last test rejects a
      // fourth field.
      if (readHexField(line, at, bus) && readHexField(line, at, vendor) && readHexField(line, at, product) &&
          at == line.size()) {
        // The uevent writes eight digits where the identifier has 16 bits: 0001046D becomes
        // 0x046D.
        vendorID = static_cast<uint16_t>(vendor & 0xFFFF);
        productID = static_cast<uint16_t>(product & 0xFFFF);
        hasIdentifiers = true;
      }
    } else if (line.compare(0, 9, "HID_NAME=") == 0) {
      name = line.substr(9);
    }
  }
  return hasIdentifiers;
}

std::vector<OvHidRawDevice> listDevices(const std::string& root)
{
  std::vector<OvHidRawDevice> devices;
  const std::string base = root.empty() || root.back() != '/' ? root + "/" : root;
  DIR* folder = ::opendir((base + "sys/class/hidraw").c_str());
  if (folder == nullptr)
    return devices;
  std::vector<std::pair<long, std::string>> nodes;
  while (const dirent* entry = ::readdir(folder)) {
    const long number = hidrawNumber(entry->d_name);
    if (number >= 0)
      nodes.emplace_back(number, entry->d_name);
  }
  ::closedir(folder);
  // By number hidraw2 comes before hidraw10, which text order would reverse. The manager numbers
  // joysticks in this order.
  std::sort(nodes.begin(), nodes.end());

  for (const auto& node : nodes) {
    const std::string classFolder = base + "sys/class/hidraw/" + node.second + "/device/";
    OvHidRawDevice device;
    device.mNode = node.second;
    std::string uevent;
    if (!readFile(classFolder + "uevent", uevent, 65536) ||
        !parseUevent(uevent, device.mName, device.mVendorID, device.mProductID))
      continue;
    if (!opensForReadingAndWriting(base + "dev/" + node.second))
      continue;
    std::string descriptor;
    // The result is ignored on purpose: without a usable descriptor the device keeps its initial
    // page and usage and is still listed.
    if (readFile(classFolder + "report_descriptor", descriptor, cMaxReportDescriptorSize))
      findApplicationUsage(reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size(), device.mUsagePage,
                           device.mUsage);
    devices.push_back(device);
  }
  return devices;
}

} // namespace OvHidRaw
} // namespace OvApplication
