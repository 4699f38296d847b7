#include "ResourcePackage/OvCacheLODSet.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/Tests/OvTestResources.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as a K3 object file (text when it starts with '<', else binary) holding
// level-of-detail sets, their levels and embedded resources. A set of the test loader item's
// pool stands aside for the managed resource of its largest level; its reads take the size
// from the URL's query and touch no file. The sets read are inspected, then every object is
// released as its holders release it, and the manager lets go of what it cached.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  using namespace OvGraphics;
  OvFuzzing::startEngine();
  static const int pool = [] {
    // Reads on this thread, inside the input that asked for them: a run repeats, and what an
    // input loaded is released before the next one.
    OvResourceManager::get()->setThreadsEnabled(false);
    Testing::OvTestLoaderItem::registerType();
    return OvResourceManager::get()->createNewPool(*Testing::OvTestLoaderItem::msTestType);
  }();
  (void)pool;
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3Input(data, size);
  uint64_t sum = 0;
  for (OvFoundation::OvObject* object : objects)
    if (const OvCacheLODSet* set = OvCacheLODSet::cast(object)) {
      sum += set->getReferenceLevelIndex() + static_cast<uint64_t>(set->getPoolIndex());
      for (unsigned i = 0; i < set->getNbLevels(); ++i) {
        const OvCacheLevelDescription* level = set->getLevel(i);
        if (level->getCachePolicy() >= OvCacheLevelDescription::eNbCachePolicies)
          __builtin_trap();
        sum += level->getSize() + level->getResourceURLString().size();
        if (level->getResource() != nullptr && level->getResource()->getData() == nullptr)
          __builtin_trap();
      }
    }
  (void)sum;
  OvFuzzing::destroyAll(objects);
  OvResourceManager::get()->cleanUp();
  return 0;
}
