#include "ScenePassPackage/OvFxContext.h"

namespace OvScene {

OvFoundation::OvType* OvFxContext::msType = nullptr;

void OvFxContext::update()
{
  if (!mChanged)
    return;
  updateSunDirection();
  mChanged = false;
}

void OvFxContext::initializeType()
{
  if (msType != nullptr)
    return;
  OvGraphics::OvClassRegistration<OvFxContext> block(msType, "OvFxContext", &OvFoundation::OvObject::getType(), 0);
  block.setFactory();
  block.constructor<>();
}

OV_GRAPHICS_CLASS_TYPE_ONLY(OvFxContext)

} // namespace OvScene
