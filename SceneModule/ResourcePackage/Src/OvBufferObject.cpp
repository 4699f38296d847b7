/*
 * Manages the state around a graphics buffer: its fence, its pixel format, its lock and its
 * serialized device usage. Teardown can pass through both destroy and the destructor, so the
 * release helpers they share tolerate being called twice.
 */
#include "ResourcePackage/OvBufferObject.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"

#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvThread.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

// The caller's pointer is cleared before the fence is destroyed, so a later call on the same
// member finds null and returns.
void OvBufferObject::destroyFence(OvFence*& fence)
{
  if (fence == nullptr)
    return;
  OvFence* old = fence;
  fence = nullptr;
  old->destroy(true);
}

OvBufferObject* OvBufferObject::create()
{
  OvBufferObject* buffer = new OvBufferObject;
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  return buffer;
}

OvBufferObject::OvBufferObject()
  : mPixelFormat(OvPixelFormat::create("B8G8R8A8"))
{
}

OvBufferObject::~OvBufferObject()
{
  destroyFence(mFence);
  releasePixelFormat();
  // Detaches the device object from this buffer, which is skipped when no device services exist
  // any more.
  if (getDeviceObject() != cInvalidDeviceObject && OvGraphicsDeviceServices::get() != nullptr)
    OvGraphicsDeviceServices::get()->setDeviceObjectToGraphicsObject(*this, cInvalidDeviceObject);
}

void OvBufferObject::releasePixelFormat()
{
  // The shared format stays registered while others use it.
  mPixelFormat.reset();
}

void OvBufferObject::destroy(bool flag)
{
  // A buffer that is still referenced ignores the call entirely.
  if (getNbReferences() >= 1)
    return;
  // On any other thread the format and fence are left alone here; the destructor makes the same
  // two calls.
  if (OvFoundation::OvThread::areThreadIDEqual(OvFoundation::OvThread::getCurrentThreadID(),
                                               OvFoundation::OvThread::getMainThreadID())) {
    releasePixelFormat();
    destroyFence(mFence);
  }
  OvGraphicsObject::destroy(flag);
}

bool OvBufferObject::lock(const OvLockContext& context) const
{
  // A second lock fails before the context is stored, so the first holder's context stays intact.
  if (mLocked)
    return false;
  // Read access needs a canvas in the context; other access modes are accepted without one.
  if (context.accessMode == eRead && context.canvas == nullptr)
    return false;
  mLockContext = context;
  mLocked = true;
  return true;
}

OvStream& OvBufferObject::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("deviceUsage");
  mDeviceUsage.write(stream);
  stream.endField();
  return stream;
}

OvStream& OvBufferObject::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // When the field is absent, the device usage keeps its present value.
  if (stream.readField("deviceUsage")) {
    mDeviceUsage.read(stream);
    stream.endField();
  }
  return stream;
}

OvBufferObject* OvBufferObject::cast(OvFoundation::OvObject* object)
{
  // The type is null until the class is registered, and the cast then gives null instead of
  // dereferencing it.
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvBufferObject*>(object)
                                                                        : nullptr;
}

OV_CLASS_DEFINITION(OvBufferObject, "OvBufferObject", OvGraphicsObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvBufferObject::create);
}
