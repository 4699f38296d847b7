#include "SceneGraphPackage/OvMedia.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

namespace OvScene {

namespace {
const char* const cMediaStatusUpdatedSignalName = "statusUpdated";
// Connectable and emittable by name, as the codecs' progress signal.
const unsigned cMediaSignalReadWriteAccess = 2;
} // namespace

OvMedia::OvMedia()
  : mSignalsMutex(true)
{
}

OvMedia::~OvMedia() = default;

bool OvMedia::setCurrentPosition(float time)
{
  if (time < 0.0f) {
    OvFoundation::OvError::create("OvMedia::setCurrentPosition() : Time must be positive.",
                                  OvFoundation::OvError::eWarning);
    return true;
  }
  mCurrentPosition = time;
  return true;
}

void OvMedia::setStatus(OvStatus status)
{
  if (mStatus.exchange(status) != status)
    statusUpdated();
}

OvFoundation::OvStream& OvMedia::write(OvFoundation::OvStream& stream) const
{
  return OvObject::write(stream);
}

OvFoundation::OvStream& OvMedia::read(OvFoundation::OvStream& stream)
{
  return OvObject::read(stream);
}

unsigned OvMedia::getNbSignals(bool inherited) const
{
  return inherited ? OvObject::getNbSignals(true) + 1 : 1;
}

OvFoundation::OvSignal* OvMedia::editSignal(const std::string& name)
{
  if (name == cMediaStatusUpdatedSignalName)
    return &mStatusUpdatedSignal;
  return OvObject::editSignal(name);
}

OvFoundation::OvSignal* OvMedia::editSignal(unsigned index)
{
  const unsigned inherited = OvObject::getNbSignals(true);
  if (index < inherited)
    return OvObject::editSignal(index);
  return index == inherited ? &mStatusUpdatedSignal : nullptr;
}

std::string OvMedia::getSignalName(const OvFoundation::OvSignal& signal)
{
  if (&signal == &mStatusUpdatedSignal)
    return cMediaStatusUpdatedSignalName;
  return OvObject::getSignalName(signal);
}

unsigned OvMedia::getSignalAccess(const OvFoundation::OvSignal& signal) const
{
  return &signal == &mStatusUpdatedSignal ? cMediaSignalReadWriteAccess : OvObject::getSignalAccess(signal);
}

OV_CLASS_DEFINITION(OvMedia, "OvMedia", OvFoundation::OvObject, 0) {}

} // namespace OvScene
