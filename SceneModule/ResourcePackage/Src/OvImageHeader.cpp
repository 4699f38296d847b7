#include "ResourcePackage/OvImageHeader.h"

#include "GraphicsPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OvFoundation::OvType* OvImageHeader::msType = nullptr;

OV_GRAPHICS_CLASS_TYPE_ONLY(OvImageHeader)

void OvImageHeader::initializeType()
{
  if (msType != nullptr)
    return;
  OvFoundation::OvObject::initializeClass();
  OvGraphics::OvClassRegistration<OvImageHeader> block(msType, "OvImageHeader", OvFoundation::OvObject::msType, 0);
}
