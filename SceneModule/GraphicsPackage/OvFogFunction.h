/*
 * Keeps the fog parameters as one copyable state, which OvEnvironment can own and OvGraphicsDevice
 * applies through its colour canvas unit.
 */
#pragma once

#include "GraphicsPackage/OvRenderState.h"
#include "MathPackage/OvColor.h"

namespace OvGraphics {

// Fixed-function fog. A setter raises the version only when the value changes (floats by
// exact equality).
class OV_SCENE_API OvFogFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvFogFunction)
  OV_RENDER_STATE_CAST(OvFogFunction)

  enum OvFogMode : int32_t
  {
    eLinear,
    eExp,
    eExp2,
    eNbFogModes
  };

  OvFogFunction();
  // Density comes before the two distances here, unlike the member order; all three are floats, so
  // swapped arguments still compile.
  OvFogFunction(OvFogMode mode, const OvFoundation::OvColor& color, float density, float startDistance,
                float endDistance);
  OvFogFunction(const OvFogFunction& other);
  ~OvFogFunction() override;
  virtual OvFogFunction& operator=(const OvFogFunction& other);

  OvFogMode getMode() const { return mMode; }
  const OvFoundation::OvColor& getColor() const { return mColor; }
  float getStartDistance() const { return mStartDistance; }
  float getEndDistance() const { return mEndDistance; }
  float getDensity() const { return mDensity; }

  void setMode(OvFogMode mode);
  void setFogColor(const OvFoundation::OvColor& color);
  void setStartDistance(float distance);
  void setEndDistance(float distance);
  void setDensity(float density);

private:
  OvFogMode mMode;
  OvFoundation::OvColor mColor;
  // Fixed-function OpenGL uses the two distances for linear fog: the factor is (end - z) / (end -
  // start), so 10 and 50 give 0.5 at depth 30.
  float mStartDistance;
  float mEndDistance;
  // Used by the exponential modes in place of the distances.
  float mDensity;
};

} // namespace OvGraphics
