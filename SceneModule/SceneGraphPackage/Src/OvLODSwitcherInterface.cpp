/*
 * Keeps the default LOD switcher and gives derived switchers the base part of copying and
 * streaming. The default lives in two places that setDefault changes together: a counted reference
 * that keeps it alive, and the plain pointer msDefault.
 */
#include "SceneGraphPackage/OvLODSwitcherInterface.h"

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvScene;

OvLODSwitcherInterface* OvLODSwitcherInterface::msDefault = nullptr;

namespace {
// The default's reference; the holder is never ended, so that the default is never ended
// after the types at exit.
OvFoundation::OvRCPointer<OvLODSwitcherInterface>& defaultSwitcherHolder()
{
  // Made on first use, so it does not depend on the order in which statics of different files are
  // initialized.
  static auto* const holder = new OvFoundation::OvRCPointer<OvLODSwitcherInterface>;
  return *holder;
}
} // namespace

// The reference count starts anew instead of coming from other, since the references held to other
// do not refer to the copy.
OvLODSwitcherInterface::OvLODSwitcherInterface(const OvLODSwitcherInterface& other)
  : OvFoundation::OvObject(other)
  , OvFoundation::OvReferenceCounted()
{
}

OvLODSwitcherInterface& OvLODSwitcherInterface::operator=(const OvLODSwitcherInterface& other)
{
  OvFoundation::OvObject::operator=(other);
  return *this;
}

void OvLODSwitcherInterface::setDefault(OvLODSwitcherInterface* switcher)
{
  if (switcher == msDefault)
    return;
  // The new default is held and set before the old one is let go of.
  OvFoundation::OvRCPointer<OvLODSwitcherInterface> previous(std::move(defaultSwitcherHolder()));
  defaultSwitcherHolder() = OvFoundation::OvRCPointer<OvLODSwitcherInterface>(switcher);
  msDefault = switcher;
  // If this ends the old switcher, whatever its destructor reaches already finds msDefault naming
  // the new one.
  previous = OvFoundation::OvRCPointer<OvLODSwitcherInterface>();
}

OvFoundation::OvStream& OvLODSwitcherInterface::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvFoundation::OvObject::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& OvLODSwitcherInterface::read(OvFoundation::OvStream& stream)
{
  // Same order as in write: version, base part, own attributes.
  stream.readTypeVersion(*msType);
  OvFoundation::OvObject::read(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(OvLODSwitcherInterface, "OvLODSwitcherInterface", OvFoundation::OvObject, 0)
{
  block.staticMethod("setDefault", &OvLODSwitcherInterface::setDefault);
  block.staticMethod("getDefault", &OvLODSwitcherInterface::getDefault);
}
