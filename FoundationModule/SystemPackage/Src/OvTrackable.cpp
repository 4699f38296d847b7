/*
 * Keeps a tracker member, which copy construction and assignment take over from the other object.
 */
#include "SystemPackage/OvTrackable.h"

namespace OvFoundation {

OvTrackable::OvTrackable() {}

OvTrackable::OvTrackable(const OvTrackable& other)
  : mTracker(other.mTracker)
{
}

OvTrackable& OvTrackable::operator=(const OvTrackable& other)
{
  mTracker = other.mTracker;
  return *this;
}

OvTrackable::~OvTrackable() {}

} // namespace OvFoundation
