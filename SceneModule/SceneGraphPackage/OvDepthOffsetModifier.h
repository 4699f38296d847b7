#pragma once

#include "SceneGraphPackage/OvModifier.h"

namespace OvScene {

// Pulls a shape towards the camera in the depth buffer by a distance in scene units. Each
// evaluation converts that distance, at the depth of the shape's bound centre, into the
// polygon offset (and, while computeBias is set, the bias) of the shape's shader and switches
// the shader's offset function on. Every shape sharing that shader gets the offset of the
// last one evaluated. Nothing of its own is stored in object files.
class OV_SCENE_API OvDepthOffsetModifier : public OvShapeModifier
{
public:
  // An offset of magnitude at most the float epsilon keeps 0.01.
  explicit OvDepthOffsetModifier(float offset = 0.01f);

  float getOffset() const { return mOffset; }
  // A magnitude at most the float epsilon is ignored.
  void setOffset(float offset);
  bool getActive() const { return mActive; }
  void setActive(bool active) { mActive = active; }
  // Without it the bias of the offset function keeps its value.
  bool getComputeBias() const { return mComputeBias; }
  void setComputeBias(bool computeBias) { mComputeBias = computeBias; }

  // Always the reference command; the chain below is not evaluated.
  const OvGraphics::OvShapeCommand* evaluateModified(const OvNodeRendererContext* context) override;

  static OvDepthOffsetModifier* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvDepthOffsetModifier*>(object);
  }
  OV_CLASS_REGISTRATION(OvDepthOffsetModifier)

protected:
  ~OvDepthOffsetModifier() override = default;

private:
  float mOffset = 0.01f;
  bool mActive = true;
  bool mComputeBias = true;
};

} // namespace OvScene
