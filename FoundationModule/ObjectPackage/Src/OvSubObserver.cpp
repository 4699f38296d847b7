/*
 * Relays an update to one final observer together with itself as sender, or drops it when there is
 * none.
 */
#include "ObjectPackage/OvSubObserver.h"

#include "ObjectPackage/OvFinalObserver.h"

namespace OvFoundation {

OvSubObserver::OvSubObserver(OvFinalObserver* finalObserver)
  : mFinalObserver(finalObserver)
{
}

void OvSubObserver::update(int code, void* data)
{
  if (mFinalObserver != nullptr)
    mFinalObserver->update(code, data, this);
}

} // namespace OvFoundation
