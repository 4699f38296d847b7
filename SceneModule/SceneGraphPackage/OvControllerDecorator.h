#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

namespace OvScene {

// A decorator that adds nothing to the node it decorates: object files that hold one still
// load. Records of the first version, which held more, keep only the decorator's own record.
class OV_SCENE_API OvControllerDecorator : public OvNodeDecorator
{
public:
  OvControllerDecorator() = default;

  static OvControllerDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvControllerDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvControllerDecorator)

protected:
  ~OvControllerDecorator() override = default;

  // The type version (1), then the decorator's record.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  // A record of version 0 skips what follows the decorator's record.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static void registerDecorator();
  static void unregisterDecorator();
};

} // namespace OvScene
