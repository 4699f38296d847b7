#include "ResourcePackage/OvBufferObject.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvThread.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

namespace {

void reportCoreError(const char* message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eCore, nullptr);
}

void destroyFence(OvFence*& fence)
{
  if (fence == nullptr)
    return;
  OvFence* old = fence;
  fence = nullptr;
  old->destroy(true);
}

} // namespace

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
  if (getDeviceObject() != cInvalidDeviceObject && OvGraphicsDeviceManager::get() != nullptr)
    OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(*this,
                                                                                              cInvalidDeviceObject);
}

void OvBufferObject::releasePixelFormat()
{
  // The shared format stays registered while others use it.
  mPixelFormat.reset();
}

void OvBufferObject::destroy(bool flag)
{
  if (getNbReferences() >= 1)
    return;
  if (OvFoundation::OvThread::areThreadIDEqual(OvFoundation::OvThread::getCurrentThreadID(),
                                               OvFoundation::OvThread::getMainThreadID())) {
    releasePixelFormat();
    destroyFence(mFence);
  }
  OvGraphicsObject::destroy(flag);
}

bool OvBufferObject::lock(const OvLockContext& context) const
{
  if (mLocked)
    return false;
  if (context.accessMode == eRead && context.canvas == nullptr)
    return false;
  mLockContext = context;
  mLocked = true;
  return true;
}

bool OvBufferObject::unlock() const
{
  if (!mLocked)
    return false;
  OvGraphicsDevice* device = mLockContext.canvas != nullptr ? mLockContext.canvas->getGraphicsDevice() : nullptr;
  if (mLockContext.accessMode == eRead) {
    if (mReading && device != nullptr)
      device->copyData(*mLockContext.canvas, const_cast<OvBufferObject&>(*this));
  } else if (mLockContext.accessMode == eDeviceWrite) {
    destroyFence(mFence);
    if (mFenceEnabled) {
      if (mLockContext.canvas != nullptr && device != nullptr) {
        mFence = OvFence::create();
        device->insertFence(*mFence);
      } else {
        reportCoreError("OvBufferObject::unlock() : Could not insert the fence, no canvas given.");
      }
    }
  }
  mLocked = false;
  return true;
}

OvFence::OvState OvBufferObject::getTransferState() const
{
  if (mFence == nullptr)
    return OvFence::eNotSet;
  OvGraphicsDevice* device = mLockContext.canvas != nullptr ? mLockContext.canvas->getGraphicsDevice() : nullptr;
  if (device == nullptr) {
    reportCoreError("OvBufferObject::unlock() : Could not test the fence, no canvas given.");
    return mFence->getState();
  }
  device->testFence(*mFence);
  return mFence->getState();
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
  if (stream.readField("deviceUsage")) {
    mDeviceUsage.read(stream);
    stream.endField();
  }
  return stream;
}

OvBufferObject* OvBufferObject::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvBufferObject*>(object)
                                                                        : nullptr;
}

OV_CLASS_DEFINITION(OvBufferObject, "OvBufferObject", OvGraphicsObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvBufferObject::create);
}
