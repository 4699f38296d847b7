#include "GraphicsPackage/OvSunLight.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OvFoundation::OvType* OvSunLight::msType = nullptr;

OvSunLight::OvSunLight()
  : mDay(true)
{
  setLightType(eDirectional);
}

OvSunLight* OvSunLight::create()
{
  OvSunLight* light = new OvSunLight;
  if (!light->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*light);
  return light;
}

OvSunLight& OvSunLight::operator=(const OvSunLight& other)
{
  OvLight::operator=(other);
  mDay = other.mDay;
  return *this;
}

void OvSunLight::initializeClass()
{
  if (msType == nullptr) {
    msType = new OvFoundation::OvType("OvSunLight", const_cast<OvFoundation::OvType*>(&OvLight::getType()), 0);
    msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvSunLight::create(); });
    msType->pushConstructor("create", OvFoundation::createStaticMethod(&OvSunLight::create));
  }
}

void OvSunLight::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
