#include "ResourcePackage/OvImage.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the input as XPM picture text, one text line per input line; a line holding only
// "--" starts a second picture, the alpha picture. An image that comes back must be as large
// as its first line declares.

namespace {

std::vector<std::string> splitLines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

std::vector<const char*> pointersTo(const std::vector<std::string>& lines)
{
  std::vector<const char*> pointers;
  for (const std::string& line : lines)
    pointers.push_back(line.c_str());
  return pointers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    OvFoundation::Engine::initialize();
    initialized = true;
  }
  const std::vector<std::string> lines = splitLines(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> color;
  std::vector<std::string> alpha;
  bool second = false;
  for (const std::string& line : lines) {
    if (line == "--" && !second) {
      second = true;
      continue;
    }
    (second ? alpha : color).push_back(line);
  }
  const std::vector<const char*> colorLines = pointersTo(color);
  const std::vector<const char*> alphaLines = pointersTo(alpha);
  OvGraphics::OvImage* image = OvGraphics::OvImage::create(colorLines.data(), colorLines.size(),
                                                           second ? alphaLines.data() : nullptr, alphaLines.size());
  if (image != nullptr) {
    if (image->getData() == nullptr || image->getSize() != uint64_t(image->getWidth()) * image->getHeight() * 4u)
      __builtin_trap();
    image->destroy(true);
  }
  return 0;
}
