/*
 * Relays an update to one final observer, adding itself as the sender; with a null final observer
 * the update is dropped.
 */
#include "ObjectPackage/OvSubMultiObserver.h"

#include "ObjectPackage/OvFinalObserver.h"

namespace OvFoundation {

OvSubMultiObserver::OvSubMultiObserver(OvFinalObserver* finalObserver)
  : mFinalObserver(finalObserver)
{
}

void OvSubMultiObserver::update(OvSubject* subject, int code, void* data)
{
  if (mFinalObserver != nullptr)
    mFinalObserver->update(subject, code, data, this);
}

} // namespace OvFoundation
