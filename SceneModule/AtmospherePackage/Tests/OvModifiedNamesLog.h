#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

// The names the modification signals of the objects it listens to announce, in order: of
// every modification, or of attribute modifications only.
class OvModifiedNamesLog : public OvFoundation::OvHasSlots
{
public:
  explicit OvModifiedNamesLog(bool attributesOnly = false)
    : mAttributesOnly(attributesOnly)
  {
  }
  void listen(OvFoundation::OvObject& object)
  {
    object.editModifiedSignal().connect(
        OvFoundation::OvSlot4<OvModifiedNamesLog, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>(this, &OvModifiedNamesLog::modified));
  }
  void modified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string& name,
                unsigned)
  {
    if (!mAttributesOnly || type == OvFoundation::eAttributeModified)
      names.push_back(name);
  }

  std::vector<std::string> names;

private:
  bool mAttributesOnly;
};

} // namespace Testing
} // namespace OvScene
