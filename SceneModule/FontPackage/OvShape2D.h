#pragma once

#include "OvSceneExport.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>

namespace OvGraphics {

class OvGraphicsDevice;
class OvTransform;

// A flat shape of the 2D overlay drawn by OvShape2DView: colour (its alpha is the opacity),
// position in view units, rotation in radians, stacking order (also its z) and visibility.
// The transform is rebuilt from these on the first use after a change.
class OV_SCENE_API OvShape2D : public OvFoundation::OvObject
{
public:
  ~OvShape2D() override;

  // The axis-aligned rectangle (x, y, width, height) the shape covers in view units.
  virtual OvFoundation::OvRect<float> getBound() const = 0;
  virtual void render(OvGraphicsDevice& device) const = 0;

  const OvFoundation::OvColor& getColor() const { return mColor; }
  void setColor(const OvFoundation::OvColor& color) { mColor = color; }
  float getOpacity() const { return mColor.getAlpha(); }
  void setOpacity(float opacity) { mColor.setAlpha(opacity); }
  const OvFoundation::OvVec2<float>& getPosition() const { return mPosition; }
  void setPosition(const OvFoundation::OvVec2<float>& position);
  void setPosition(float x, float y) { setPosition(OvFoundation::OvVec2<float>(x, y)); }
  float getRotation() const { return mRotation; }
  void setRotation(float rotation);
  int32_t getZOrder() const { return mZOrder; }
  void setZOrder(int32_t order);
  // 1.0 when drawn, else 0.0.
  float isEnabled() const { return mEnabled ? 1.0f : 0.0f; }
  void setEnabled(bool enabled) { mEnabled = enabled; }

protected:
  OvShape2D();
  // The copy refers to the same transform (one more reference).
  OvShape2D(const OvShape2D& other);
  OvShape2D& operator=(const OvShape2D& other);

  // The rotation about the position, then the translation (x, y, z order).
  const OvTransform& getTransform() const;
  // The rectangle (x, y, width, height) given in the shape's frame, rotated and placed like the
  // shape, as the axis-aligned rectangle around it.
  OvFoundation::OvRect<float> transformRect(float x, float y, float width, float height) const;

private:
  OvFoundation::OvColor mColor;
  OvFoundation::OvVec2<float> mPosition;
  float mRotation;
  int32_t mZOrder;
  bool mEnabled;
  OvGraphicsObjectPointer<OvTransform> mTransform;
  mutable bool mTransformValid;
};

} // namespace OvGraphics
