/*
 * Holds the playback state shared by media objects: a position and a status. setStatus announces a
 * change through statusUpdated, while setCurrentPosition stores the time without a signal. Storage
 * is left to OvObject, so neither value enters the stream here.
 */
#include "SceneGraphPackage/OvMedia.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

namespace OvScene {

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
  // exchange stores the new status and returns the former one in a single step, so setting the
  // status already held emits nothing.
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

OV_CLASS_DEFINITION(OvMedia, "OvMedia", OvFoundation::OvObject, 0)
{
  // Connectable and emittable by name, as the codecs' progress signal.
  block.signal("statusUpdated", &OvMedia::mStatusUpdatedSignal, OvFoundation::eAccessReadWrite);
}

} // namespace OvScene
