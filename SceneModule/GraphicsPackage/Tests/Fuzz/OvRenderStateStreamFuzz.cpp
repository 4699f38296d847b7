#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): render-state
// functions, stencil clear values and structured program parameters with their members read
// their fields from it; what was read is destroyed again.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    Ov::initialize();
    initialized = true;
  }
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<OvFoundation::OvObject*> objects;
  if (size > 0 && data[0] == '<') {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("K3T_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("K3T_File_1.0", objects, nullptr);
  }
  for (OvFoundation::OvObject* object : objects)
    if (object != nullptr)
      object->destroy();
  return 0;
}
