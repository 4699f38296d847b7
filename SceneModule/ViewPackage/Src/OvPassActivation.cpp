#include "ViewPackage/OvPassActivation.h"

#include "GraphicsPackage/OvClassRegistration.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

OvFoundation::OvType* OvPassActivation::msType = nullptr;
const OvPassActivation* OvPassActivation::msDefault = nullptr;

namespace {

OvFoundation::OvObject* createPassActivation()
{
  return new OvPassActivation;
}

} // namespace

OvPassActivation::OvPassActivation(const OvPassActivation& other)
  : OvFoundation::OvObject()
  , OvFoundation::OvReferenceCounted()
  , mDeactivated(other.mDeactivated)
{
}

OvPassActivation& OvPassActivation::operator=(const OvPassActivation& other)
{
  mDeactivated = other.mDeactivated;
  return *this;
}

bool OvPassActivation::isPassActivation(const OvGraphicsViewMultiPass* view) const
{
  const auto found = mDeactivated.find(view);
  return found == mDeactivated.end() ? true : found->second;
}

void OvPassActivation::setPassActivation(const OvGraphicsViewMultiPass* view, bool active)
{
  if (active)
    mDeactivated.erase(view);
  else
    mDeactivated[view] = false;
}

void OvPassActivation::staticInitialize()
{
  if (msDefault != nullptr)
    return;
  OvPassActivation* activation = new OvPassActivation;
  activation->addReference(); // boundary: msDefault is a raw pointer that holds one reference
  msDefault = activation;
}

void OvPassActivation::staticFinalize()
{
  if (msDefault == nullptr)
    return;
  const OvPassActivation* activation = msDefault;
  msDefault = nullptr;
  activation->removeReference(); // boundary: the reference msDefault held
}

bool OvPassActivation::msIsClassInitialized = false;

void OvPassActivation::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
  staticInitialize();
}

void OvPassActivation::initializeType()
{
  if (msType != nullptr)
    return;
  OvClassRegistration<OvPassActivation> block(msType, "OvPassActivation", &OvObject::getType(), 0);
  block.setFactory(&createPassActivation);
  block.constructor<>();
}

void OvPassActivation::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  staticFinalize();
  finalizeType();
}

void OvPassActivation::finalizeType()
{
  OvGraphics::OvClassRegistration<OvPassActivation>::release(msType);
}

} // namespace OvGraphics
