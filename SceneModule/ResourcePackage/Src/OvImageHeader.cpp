#include "ResourcePackage/OvImageHeader.h"

#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OvFoundation::OvType* OvImageHeader::msType = nullptr;

void OvImageHeader::initializeClass()
{
  if (msType != nullptr)
    return;
  msType = new OvFoundation::OvType("OvImageHeader", OvFoundation::OvObject::msType, 0);
}

void OvImageHeader::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
