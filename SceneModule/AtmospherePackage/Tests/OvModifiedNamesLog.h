#pragma once

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/Tests/OvObjectTestSupport.h"

#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

// The modification signals of the objects it listens to, recorded in order, and the names
// they announce: of every modification, or of attribute modifications only.
class OvModifiedNamesLog : public OvObjectTesting::OvModificationRecorder
{
public:
  explicit OvModifiedNamesLog(bool attributesOnly = false)
    : mAttributesOnly(attributesOnly)
  {
  }

  std::vector<std::string> names() const
  {
    std::vector<std::string> names;
    for (const OvObjectTesting::OvModification& modification : mModifications)
      if (!mAttributesOnly || modification.type == OvFoundation::eAttributeModified)
        names.push_back(modification.name);
    return names;
  }
  void clear() { mModifications.clear(); }

private:
  bool mAttributesOnly;
};

} // namespace Testing
} // namespace OvScene
