#pragma once

#include "GraphicsPackage/OvGraphicsObject.h"

namespace OvGraphics {

// A point in the command stream whose completion can be tested (OvGraphicsDevice::insertFence).
class OV_SCENE_API OvFence : public OvGraphicsObject
{
  friend class OvFenceAttorney;

public:
  enum OvState : int32_t
  {
    eCompleted = 0,
    ePending = 1,
    eNotSupported = 2,
    eNoDeviceObject = 3
  };

  OvFence()
    : mState(eNoDeviceObject)
  {
  }

  OvState getState() const { return mState; }

private:
  OvState mState;
};

// The device's access to a fence's state.
class OvFenceAttorney
{
public:
  static void setState(OvFence& fence, OvFence::OvState state) { fence.mState = state; }
};

} // namespace OvGraphics
