#include "PlatformLayer/OvPlatformSerial.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Parses the input as a serial settings text; a refused text must leave the settings as they
// were, byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  struct termios settings;
  std::memset(&settings, 0xA5, sizeof(settings));
  const struct termios original = settings;
  if (!OvFoundation::Platform::buildSerialSettings(text.c_str(), settings) &&
      std::memcmp(&settings, &original, sizeof(settings)) != 0)
    std::abort();
  return 0;
}
