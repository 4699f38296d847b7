/*
 * Implements a directional light with a day flag that starts out true. The type's factory and its
 * "create" constructor both go through create(), which adds object info when the new light has
 * none.
 */
#include "GraphicsPackage/OvSunLight.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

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

OV_CLASS_DEFINITION(OvSunLight, "OvSunLight", OvLight, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvSunLight::create);
}
