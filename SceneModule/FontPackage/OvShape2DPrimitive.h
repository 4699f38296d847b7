#pragma once

#include "FontPackage/OvShape2D.h"

namespace OvGraphics {

class OvPrimitive;
class OvShader;

// Any primitive of at least three vertices, drawn in the shape's colour.
class OV_SCENE_API OvShape2DPrimitive : public OvShape2D
{
public:
  OvShape2DPrimitive();
  OvShape2DPrimitive(const OvShape2DPrimitive& other);
  OvShape2DPrimitive& operator=(const OvShape2DPrimitive& other);
  ~OvShape2DPrimitive() override;

  // Takes a reference on the new primitive and releases the old one; null clears it. A
  // primitive of fewer than three vertices is refused with a report and changes nothing.
  bool setPrimitive(OvPrimitive* primitive);
  OvPrimitive* editPrimitive() { return mPrimitive.get(); }
  const OvPrimitive* getPrimitive() const { return mPrimitive.get(); }
  OvShader* editShader() { return mShader.get(); }

  // From vertex 0 to vertex 2 of the primitive; empty at the position without a primitive of
  // three vertices.
  OvFoundation::OvRect<float> getBound() const override;
  void render(OvGraphicsDevice& device) const override;

private:
  OvGraphicsObjectPointer<OvPrimitive> mPrimitive;
  OvGraphicsObjectPointer<OvShader> mShader;
};

} // namespace OvGraphics
