#include "ViewPackage/OvPassActivation.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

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

void OvPassActivation::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

OV_CLASS_TYPE_DEFINITION(OvPassActivation, "OvPassActivation", OvFoundation::OvObject, 0)
{
  block.setFactory(&createPassActivation);
  block.constructor<>();
}

void OvPassActivation::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

} // namespace OvGraphics
