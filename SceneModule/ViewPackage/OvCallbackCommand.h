#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvGraphicsCommand.h"

namespace OvGraphics {

// A command that calls a plain function with the device when it is rendered.
class OV_SCENE_API OvCallbackCommand : public OvGraphicsCommand
{
  OV_CLASS_REGISTRATION(OvCallbackCommand)

  using OvCallback = void (*)(OvGraphicsDevice& device);

  OvCallbackCommand() = default;
  OvCallbackCommand(const OvCallbackCommand& other) = default;
  OvCallbackCommand& operator=(const OvCallbackCommand& other) = default;

  OvCallback getCallback() const { return mCallback; }
  void setCallback(OvCallback callback) { mCallback = callback; }

  void render(OvGraphicsDevice& device) const override
  {
    if (mCallback != nullptr)
      mCallback(device);
  }

private:
  OvCallback mCallback = nullptr;
};

} // namespace OvGraphics
