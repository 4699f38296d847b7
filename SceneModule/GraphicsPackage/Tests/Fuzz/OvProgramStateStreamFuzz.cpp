#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvK4TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as an object file holding program states, label states, parameter sets
// and automatic parameters, then destroys what was read.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    OvFoundation::Engine::initialize();
    initialized = true;
  }
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&buffer);
  std::vector<OvFoundation::OvObject*> objects;
  stream.load("", objects, nullptr);
  // A root may hold another: destroying the first can end the second, so each is guarded.
  std::vector<OvFoundation::OvGuardedObject> roots(objects.begin(), objects.end());
  for (OvFoundation::OvGuardedObject& root : roots)
    if (root)
      root.get()->destroy();
  return 0;
}
