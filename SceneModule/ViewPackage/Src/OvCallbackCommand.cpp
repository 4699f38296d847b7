/*
 * Registers OvCallbackCommand as a graphics command type that can be created without arguments.
 */
#include "ViewPackage/OvCallbackCommand.h"

#include "ObjectPackage/OvType.h"

namespace OvGraphics {

OV_CLASS_DEFINITION(OvCallbackCommand, "OvCallbackCommand", OvGraphicsCommand, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvGraphics
