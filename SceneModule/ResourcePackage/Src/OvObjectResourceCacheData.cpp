/*
 * Ties an object to a cache data wrapper stored in the object's own attribute. create finds or
 * makes the wrapper and takes one reference on the object's behalf. reset gives that reference
 * back and ends the wrapper but leaves the object alone, while finalize clears the attribute and
 * destroys the object. Both clear mObject first, which breaks the link, and they do so under the
 * resource manager's mutex when there is a manager.
 */
#include "ResourcePackage/OvObjectResourceCacheData.h"

#include "FieldPackage/OvField.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

namespace {

const char* const cAttributeName = "ResourceCacheData";

// The object's single attribute that holds a wrapper, or null.
const OvFoundation::OvAttributeInterface* wrapperAttribute(const OvFoundation::OvObject& object)
{
  const OvFoundation::OvAttributeInterface* attribute = object.getAttribute(cAttributeName);
  // An attribute that merely shares the name is ignored: it must be single-valued, and its value
  // type must pass isA for this class.
  if (attribute == nullptr || attribute->getType() != OvFoundation::OvAttributeInterface::eSingleAttribute)
    return nullptr;
  const OvFoundation::OvType* type = attribute->getValueOvType();
  return type != nullptr && type->isA(OvObjectResourceCacheData::getType()) ? attribute : nullptr;
}

// The manager's mutex, held while it lives (nothing without a manager).
class OvManagerScope
{
public:
  OvManagerScope()
    : mManager(OvResourceManager::get())
  {
    if (mManager != nullptr)
      mManager->editMutex().acquire();
  }
  ~OvManagerScope()
  {
    if (mManager != nullptr)
      mManager->editMutex().release();
  }
  OvManagerScope(const OvManagerScope&) = delete;
  OvManagerScope& operator=(const OvManagerScope&) = delete;

private:
  // Kept from construction, so that the mutex released is the one that was acquired.
  OvResourceManager* mManager;
};

} // namespace

OvObjectResourceCacheData* OvObjectResourceCacheData::create(OvFoundation::OvObject* object)
{
  if (object == nullptr)
    return nullptr;
  const OvFoundation::OvAttributeInterface* attribute = wrapperAttribute(*object);
  if (attribute == nullptr)
    return nullptr;
  // Held from the lookup to the store: otherwise two threads could both find no wrapper and each
  // make one for the same object.
  OvManagerScope scope;
  OvFoundation::OvField value;
  if (attribute->getValue(object, value, 0)) {
    bool ok = false;
    // A null value fails the cast as well, and a new wrapper is then made.
    if (OvObjectResourceCacheData* held = dynamic_cast<OvObjectResourceCacheData*>(value.toOvObject(&ok)))
      return held;
  }
  OvObjectResourceCacheData* wrapper = new OvObjectResourceCacheData(object);
  OvGraphicsObjectManager::createObjectInfo(*wrapper);
  // The object's hold.
  // boundary: the wrapped object holds its wrapper through a raw attribute value.
  wrapper->addReference();
  if (!attribute->setValue(object, OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(wrapper)), 0)) {
    // Unlinked before it ends, so that a finalize of this wrapper finds no object to destroy; the
    // caller keeps its object when create fails.
    wrapper->mObject = nullptr;
    wrapper->removeReference();
    wrapper->destroy(true);
    return nullptr;
  }
  return wrapper;
}

void OvObjectResourceCacheData::reset(OvObjectResourceCacheData*& wrapper)
{
  if (wrapper == nullptr)
    return;
  OvObjectResourceCacheData* held = wrapper;
  // Cleared before the wrapper ends, so the caller's pointer never refers to an ended wrapper.
  wrapper = nullptr;
  OvManagerScope scope;
  held->mObject = nullptr;
  // boundary: the wrapped object holds its wrapper through a raw attribute value.
  held->removeReference();
  held->destroy(true);
}

void OvObjectResourceCacheData::loaded()
{
  loadedSignal(this);
}

void OvObjectResourceCacheData::finalize(bool /*flag*/)
{
  OvFoundation::OvObject* object = nullptr;
  {
    OvManagerScope scope;
    object = mObject;
    // A repeated call finds null here and does nothing.
    mObject = nullptr;
    if (object != nullptr)
      if (const OvFoundation::OvAttributeInterface* attribute = wrapperAttribute(*object))
        attribute->setValue(object, OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(nullptr)), 0);
  }
  // Done after the scope has released its hold on the mutex, so that destroying the object does
  // not run under the lock taken above.
  if (object != nullptr)
    object->destroy();
}

// Registration

OV_CLASS_DEFINITION(OvObjectResourceCacheData, "OvObjectResourceCacheData", OvResourceCacheData, 0)
{
  typedef OvObjectResourceCacheData D;
  block.setFactory([]() -> OvFoundation::OvObject* {
    // Unlike create, this path stores the wrapper in no attribute and takes no reference.
    D* data = new D;
    OvGraphicsObjectManager::createObjectInfo(*data);
    return data;
  });
  block.constructor("create", &D::create);
  block.method("getResourceSize", &D::getResourceSize);
  block.method("setResourceSize", &D::setResourceSize);
  block.signal("loadedSignal", &OvObjectResourceCacheData::loadedSignal, OvFoundation::eAccessReadWrite);
}
