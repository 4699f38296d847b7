#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"

namespace OvGraphics {

// One device fence: a point in the command stream whose completion the device tests
// (OvGraphicsDevice::insertFence / testFence). Its device object is the fence's name: the NV
// fence name, or on drivers without NV fences a name the device gives its sync object. The
// driver's fence is deleted when the fence ends while a context is current.
class OV_SCENE_API OvFence : public OvGraphicsObject
{
  friend class OvFenceAttorney;

public:
  enum OvState : int32_t
  {
    eDone = 0,
    ePending = 1,
    eNotSupported = 2,
    eNotSet = 3
  };

  static OvFence* create();

  OvFence()
    : mState(eNotSet)
  {
  }
  // Forgets the device object.
  ~OvFence() override;

  OvState getState() const { return mState; }

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvFence, OvGraphicsObject)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void setState(OvState state) { mState = state; }

  OvState mState;
};

// The device's access to a fence's state.
class OvFenceAttorney
{
public:
  static void setState(OvFence& fence, OvFence::OvState state) { fence.setState(state); }
};

} // namespace OvGraphics
