#include "ScenePassPackage/OvFxContext.h"

namespace OvScene {

void OvFxContext::update()
{
  if (!mChanged)
    return;
  updateSunDirection();
  mChanged = false;
}

OV_CLASS_DEFINITION(OvFxContext, "OvFxContext", OvFoundation::OvObject, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvScene
