/*
 * Defines the image header class on top of OvObject, which is initialized through this class's own
 * initialization.
 */
#include "ResourcePackage/OvImageHeader.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OV_CLASS_DEFINITION(OvImageHeader, "OvImageHeader", OvFoundation::OvObject, 0)
{
  OvFoundation::OvObject::initializeClass();
}
