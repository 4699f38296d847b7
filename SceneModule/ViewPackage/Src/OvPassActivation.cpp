/*
 * Records for which multi-pass views a pass is switched off; a view without an entry counts as
 * active. One default instance exists between staticInitialize and staticFinalize, and the class
 * set-up and tear-down call these around the registration of the type.
 */
#include "ViewPackage/OvPassActivation.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

const OvPassActivation* OvPassActivation::msDefault = nullptr;

namespace {
// The default's reference, from staticInitialize to staticFinalize.
OvFoundation::OvRCPointer<const OvPassActivation> gDefaultPassActivationHolder;
} // namespace

namespace {

OvFoundation::OvObject* createPassActivation()
{
  return new OvPassActivation;
}

} // namespace

// The reference-counted base is constructed afresh, so a copy does not take over the count of its
// source.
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
  // Activation erases the entry instead of storing true: switching a view off and on again leaves
  // the map as it was before.
  if (active)
    mDeactivated.erase(view);
  else
    mDeactivated[view] = false;
}

void OvPassActivation::staticInitialize()
{
  if (msDefault != nullptr)
    return;
  gDefaultPassActivationHolder = OvFoundation::OvRCPointer<const OvPassActivation>(new OvPassActivation);
  msDefault = gDefaultPassActivationHolder.getPointer();
}

void OvPassActivation::staticFinalize()
{
  if (msDefault == nullptr)
    return;
  // The plain pointer is cleared before the holder lets go, so msDefault does not point to a
  // released object.
  msDefault = nullptr;
  gDefaultPassActivationHolder = OvFoundation::OvRCPointer<const OvPassActivation>();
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
  // Reverse order of initializeClass: the default instance goes before the type it belongs to.
  staticFinalize();
  finalizeType();
}

} // namespace OvGraphics
