#include "GraphicsPackage/OvTransform.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OvFoundation::OvType* OvTransform::msType = nullptr;
OvTransform* OvTransform::msIdentity = nullptr;

OvTransform* OvTransform::create()
{
  OvTransform* transform = new OvTransform;
  if (!transform->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*transform);
  return transform;
}

OvTransform::~OvTransform()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

void OvTransform::initializeClass()
{
  if (msType == nullptr) {
    msType =
        new OvFoundation::OvType("OvTransform", const_cast<OvFoundation::OvType*>(&OvGraphicsObject::getType()), 0);
    msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvTransform::create(); });
    msType->pushConstructor("create", OvFoundation::createStaticMethod(&OvTransform::create));
  }
  if (msIdentity == nullptr) {
    msIdentity = create();
    msIdentity->addReference();
    msIdentity->setName("IdentityTransform");
  }
}

void OvTransform::finalizeClass()
{
  if (msIdentity != nullptr) {
    OvTransform* identity = msIdentity;
    msIdentity = nullptr;
    identity->removeReference();
    identity->destroy(true);
  }
  delete msType;
  msType = nullptr;
}
