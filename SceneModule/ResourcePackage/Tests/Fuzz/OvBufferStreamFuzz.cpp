#include "ObjectPackage/OvObject.h"
#include "ResourcePackage/OvPrimitive.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): vertex,
// index, sequential index and polygon buffers and primitives read their fields from it. A
// primitive read is then asked for its bound, which walks its ranges, indices and vertices.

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
    if (const OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::cast(object)) {
      primitive->getMinVertexPosition();
      primitive->getVertexFormat();
    }
  for (OvFoundation::OvObject* object : objects)
    object->destroy();
  return 0;
}
