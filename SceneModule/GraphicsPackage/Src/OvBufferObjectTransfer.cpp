// The buffer object's transfers with a canvas's device, beside the device that runs them.
#include "ResourcePackage/OvBufferObject.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"

using namespace OvGraphics;

namespace {

// Reports a failed transfer as a normal error of the core kind; the callers then carry on.
void reportTransferError(const char* message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eCore, nullptr);
}

} // namespace

// Finishes the transfer that the lock began. It returns false just when nothing was locked: a
// fence that cannot be inserted is reported, yet the lock still ends and the result is true.
bool OvBufferObject::unlock() const
{
  if (!mLocked)
    return false;
  OvGraphicsDevice* device = mLockContext.canvas != nullptr ? mLockContext.canvas->getGraphicsDevice() : nullptr;
  if (mLockContext.accessMode == eRead) {
    if (mReading && device != nullptr)
      device->copyData(*mLockContext.canvas, const_cast<OvBufferObject&>(*this));
  } else if (mLockContext.accessMode == eDeviceWrite) {
    // The previous write's fence goes first, even when no new one is wanted.
    destroyFence(mFence);
    if (mFenceEnabled) {
      if (mLockContext.canvas != nullptr && device != nullptr) {
        mFence = OvFence::create();
        device->insertFence(*mFence);
      } else {
        reportTransferError("OvBufferObject::unlock() : Could not insert the fence, no canvas given.");
      }
    }
  }
  mLocked = false;
  return true;
}

// Relies on the canvas of the last lock, which unlock() leaves in mLockContext.
OvFence::OvState OvBufferObject::getTransferState() const
{
  if (mFence == nullptr)
    return OvFence::eNotSet;
  OvGraphicsDevice* device = mLockContext.canvas != nullptr ? mLockContext.canvas->getGraphicsDevice() : nullptr;
  if (device == nullptr) {
    reportTransferError("OvBufferObject::unlock() : Could not test the fence, no canvas given.");
    return mFence->getState();
  }
  // The device tests the fence before its state is read; without a device, the last known state is
  // returned.
  device->testFence(*mFence);
  return mFence->getState();
}
