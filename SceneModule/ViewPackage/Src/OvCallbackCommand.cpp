#include "ViewPackage/OvCallbackCommand.h"

#include "ObjectPackage/OvType.h"

namespace OvGraphics {

OvFoundation::OvType* OvCallbackCommand::msType = nullptr;

OV_GRAPHICS_CLASS_TYPE_ONLY(OvCallbackCommand)

void OvCallbackCommand::initializeType()
{
  if (msType != nullptr)
    return;
  OvGraphicsCommand::initializeClass();
  OvClassRegistration<OvCallbackCommand> block(msType, "OvCallbackCommand", OvGraphicsCommand::msType, 0);
  block.setFactory();
  block.constructor<>();
}

} // namespace OvGraphics
