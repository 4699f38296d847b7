#pragma once

// What the graphics fuzz targets share: the engine started once per process, and the input
// loaded as a K3 object file, text when it starts with '<', else binary.

#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace OvFuzzing {

// The root objects the file gave; the caller ends them.
inline std::vector<OvFoundation::OvObject*> loadK3Input(const uint8_t* data, std::size_t size)
{
  static const bool initialized = (Ov::initialize(), true);
  (void)initialized;
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<OvFoundation::OvObject*> objects;
  if (size > 0 && data[0] == '<') {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("K3T_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("K3T_File_1.0", objects, nullptr);
  }
  return objects;
}

inline void destroyAll(const std::vector<OvFoundation::OvObject*>& objects)
{
  for (OvFoundation::OvObject* object : objects)
    if (object != nullptr)
      object->destroy();
}

} // namespace OvFuzzing
