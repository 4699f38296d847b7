#pragma once

#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "AnimationPackage/OvActivationState.h"
#include "ViewPackage/OvObserverPipeline.h"

#include <vector>

namespace OvGraphics {

class OvGraphicsDevice;

// An observer that turns what it collects into a hidden-line drawing: while it collects, the
// device writes depth but no colour, with filled polygons; when it stops, every collected
// command is drawn again as lines pulled slightly towards the viewer, with a depth test, and
// the device's colour, depth and offset functions, their activations and its default polygon
// mode are given back. Disabled, it only observes.
class OV_SCENE_API OvHiddenLineRemovalPipeline : public OvObserverPipeline
{
public:
  enum OvOption : int32_t
  {
    eConstantOffset = 0,
    eSlopeScaledOffset = 1
  };

  OvHiddenLineRemovalPipeline(OvGraphicsDevice* device, OvOption option);
  ~OvHiddenLineRemovalPipeline() override;

  void setEnabled(bool enabled) { mEnabled = enabled; }
  bool isEnabled() const { return mEnabled; }
  void setOption(OvOption option) { mOption = option; }
  OvOption getOption() const { return mOption; }

  // Hand the removal or the clear on; a command removed, or every command cleared, while the
  // collection is drawn again as lines is not drawn after that.
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

protected:
  void startCollect() override;
  void stopCollect() override;

private:
  OvGraphicsDevice* mGraphicsDevice;
  // The device tracks the function objects it is given, not copies: every function given to
  // it lives here, as long as the pipeline, and is withdrawn from the devices before it goes.
  OvColorFunction mSavedColorFunction;
  OvColorFunction mNoColorFunction;
  OvDepthFunction mSavedDepthFunction;
  OvOffsetFunction mSavedOffsetFunction;
  OvDepthFunction mLineDepthFunction;
  OvOffsetFunction mLineOffsetFunction;
  OvFoundation::OvActivationState mSavedColorFunctionActivation = OvFoundation::eDefaultActivation;
  // The functions a shader of default activations falls back to, held by the device's units
  // as copies: they take the hidden-line state too, and are given back the same way.
  OvColorFunction mSavedDefaultColorFunction;
  OvDepthFunction mSavedDefaultDepthFunction;
  OvOffsetFunction mSavedDefaultOffsetFunction;
  OvFoundation::OvActivationState mSavedDefaultColorActivation = OvFoundation::eEnabled;
  OvFoundation::OvActivationState mSavedDefaultDepthActivation = OvFoundation::eEnabled;
  OvFoundation::OvActivationState mSavedDefaultOffsetActivation = OvFoundation::eDisabled;
  int32_t mSavedPolygonMode = 3;
  OvOption mOption;
  bool mEnabled = true;
  // The device holds the collection's state: set by startCollect, cleared by stopCollect.
  bool mChangedDevice = false;
  // While the collection is drawn as lines: what was removed or cleared since.
  bool mDrawingLines = false;
  bool mClearedWhileDrawing = false;
  std::vector<const OvGraphicsCommand*> mRemovedWhileDrawing;
};

} // namespace OvGraphics
