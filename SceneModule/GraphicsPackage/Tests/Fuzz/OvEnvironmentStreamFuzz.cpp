#include "ObjectPackage/OvObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as an object file holding environments, lights, sun lights, fog functions
// and label activations (K4 text when it opens with '{', K3 binary otherwise), then destroys
// what was read.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  OvFuzzing::startEngine();
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if (size > 0 && data[0] == '{') {
    OvFoundation::OvK4TextStream stream(&buffer);
    stream.load("", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("", objects, nullptr);
  }
  // A file may name the same root twice, or give as a root a light that a root environment
  // also lists: the roots end as their holders end them, each once.
  OvFuzzing::destroyAll(objects);
  return 0;
}
