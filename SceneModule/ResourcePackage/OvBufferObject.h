#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ResourcePackage/OvAccessMode.h"

#include "GraphicsObjectPackage/OvFence.h"

namespace OvGraphics {

class OvCanvas;
class OvPixelFormat;

// A copy of a canvas's colour pixels in device memory (a pixel-pack buffer) that the
// application reads later without stalling the device: one lock/unlock cycle in eDeviceWrite
// around OvGraphicsDevice::copyData starts the copy (and, with setFence(true), marks its end
// with a fence); a cycle in eRead maps the copy, readable through getDeviceData until unlock.
// Main thread only.
class OV_SCENE_API OvBufferObject : public OvDeviceDataObject
{
  friend class OvBufferObjectAttorney;

public:
  struct OvLockContext
  {
    OvLockContext(OvAccessMode mode = eDeviceWrite, const OvCanvas* target = nullptr)
      : accessMode(mode)
      , canvas(target)
    {
    }
    OvAccessMode accessMode;
    // Not owned; its graphics device does the work.
    const OvCanvas* canvas;
  };

  static OvBufferObject* create();

  // False when already locked, or for eRead without a canvas.
  bool lock(const OvLockContext& context) const;
  // False when not locked. Ends a read (unmapping) or, after a device write, replaces the fence.
  bool unlock() const;

  const OvLockContext& getLockContext() const { return mLockContext; }
  // The mapped copy while reading, else null; width x height x 4 bytes in the pixel format.
  const unsigned char* getDeviceData() const { return mReadData; }
  const OvPixelFormat& getPixelFormat() const { return *mPixelFormat; }
  bool isReading() const { return mReading; }
  bool isLocked() const { return mLocked; }
  bool hasFence() const { return mFenceEnabled; }
  void setFence(bool enabled) { mFenceEnabled = enabled; }
  const OvFence* getFence() const { return mFence; }
  // eNotSet without a fence; else the fence state the canvas's device reports.
  OvFence::OvState getTransferState() const;

  OvMemoryPolicy getMemoryPolicy() const override { return mDeviceUsage.getMemoryPolicy(); }
  void setMemoryPolicy(OvMemoryPolicy policy) override { changeUsageMemoryPolicy(mDeviceUsage, policy); }

  void destroy(bool flag) override;
  using OvGraphicsObject::destroy;
  virtual void initialize() {}

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvBufferObject, OvGraphicsObject)
  static OvBufferObject* cast(OvFoundation::OvObject* object);

  OvBufferObject();
  // Forgets the device object.
  ~OvBufferObject() override;

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  bool isDataModified() const { return mDataModified; }
  void resetDataModified() const { mDataModified = false; }

private:
  // Toggles the reading flag: each map is paired with exactly one unmap.
  void setReadData(const unsigned char* data) const
  {
    mReadData = data;
    mReading = !mReading;
  }
  void releasePixelFormat();
  // Ends the fence (device-side, at once) and leaves the pointer null; nothing for null.
  static void destroyFence(OvFence*& fence);

  OvGraphicsObjectPointer<OvPixelFormat> mPixelFormat;
  mutable const unsigned char* mReadData = nullptr;
  mutable OvFence* mFence = nullptr;
  mutable OvLockContext mLockContext;
  mutable bool mLocked = false;
  mutable bool mDataModified = false;
  mutable bool mReading = false;
  bool mFenceEnabled = false;
};

// The graphics device's access to the mapped memory of a buffer object.
class OvBufferObjectAttorney
{
public:
  static void setReadData(const OvBufferObject& buffer, const unsigned char* data) { buffer.setReadData(data); }
};

} // namespace OvGraphics
