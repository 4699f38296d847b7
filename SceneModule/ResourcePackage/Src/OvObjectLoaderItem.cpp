#include "ResourcePackage/OvObjectLoaderItem.h"

#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMutex.h"

#include <set>
#include <vector>

using namespace OvGraphics;

namespace {

// Guards the result object of every object loader item.
OvFoundation::OvMutex& resultMutex()
{
  static OvFoundation::OvMutex mutex;
  return mutex;
}

} // namespace

OvFoundation::OvObject* OvObjectLoaderItem::getObject() const
{
  OvFoundation::OvLock lock(resultMutex());
  return mObject;
}

bool OvObjectLoaderItem::loadDataFromStorageVirtual()
{
  if (mCodec == nullptr || mURL.isEmpty())
    return false;
  std::vector<OvFoundation::OvObject*> objects;
  // A read changes nothing of the codec but its progress signal.
  const bool loaded = const_cast<OvFoundation::OvCodec*>(mCodec)->directLoad(mURL, objects, mAttributes);
  if (!loaded)
    return false;
  // A file may name one object more than once: each is ended once, the first never.
  std::set<OvFoundation::OvObject*> ended;
  for (size_t i = 1; i < objects.size(); ++i)
    if (objects[i] != nullptr && objects[i] != objects[0] && ended.insert(objects[i]).second)
      objects[i]->destroy();
  OvFoundation::OvLock lock(resultMutex());
  mObject = objects.empty() ? nullptr : objects[0];
  return true;
}

OV_CLASS_DEFINITION(OvObjectLoaderItem, "OvObjectLoaderItem", OvResourceLoaderItem, 0)
{
  // Two constructors of one name, told apart by their number of parameters.
  block.setFactory();
  block.constructor<const OvFoundation::OvURL&>();
  block.constructor<>();
}
