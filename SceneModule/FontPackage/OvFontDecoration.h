#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvVec2.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <vector>

namespace OvGraphics {

class OvPrimitive;
class OvShader;

// A figure drawn with a text: up to three pieces (at the start of the text, spanning it, at its
// end) in the text's unit frame (x from 0 at the start to 1 at the end, y from 0 at the bottom
// to 1 at the top), the shader they are drawn with, and two offsets that widen the left and
// right sides. The decoration holds one reference on each piece and on its shader.
class OV_SCENE_API OvFontDecoration : public OvGraphicsObject
{
public:
  // A decoration referencing each non-null piece.
  static OvFontDecoration* create(OvPrimitive* left, OvPrimitive* center, OvPrimitive* right, float xLeftOffset,
                                  float xRightOffset);
  static OvFontDecoration* cast(OvFoundation::OvObject* object);

  // A unit square as a line loop with its corners also drawn as points of size lineWidth.
  static OvFontDecoration* createBorder(float margin, float lineWidth);
  // A unit square, filled (quads) or as a line loop.
  static OvFontDecoration* createFrame(float margin, bool filled);
  // A line across the text at `height`.
  static OvFontDecoration* createLine(float height, float lineWidth);
  // A square-root sign over the text, optionally with serifs.
  static OvFontDecoration* createSqrt(float height, bool withSerifs);
  // An arrow pointing up around the text.
  static OvFontDecoration* createVerticalArrow(float arrowHeight, float overhang, float margin);

  const OvPrimitive* getLeftPrimitive() const { return mLeftPrimitive.get(); }
  OvPrimitive* editLeftPrimitive() { return mLeftPrimitive.get(); }
  const OvPrimitive* getCenterPrimitive() const { return mCenterPrimitive.get(); }
  OvPrimitive* editCenterPrimitive() { return mCenterPrimitive.get(); }
  const OvPrimitive* getRightPrimitive() const { return mRightPrimitive.get(); }
  OvPrimitive* editRightPrimitive() { return mRightPrimitive.get(); }
  const OvShader* getShader() const { return mShader.get(); }
  OvShader* editShader() { return mShader.get(); }
  // Takes a reference on the new shader (null for none) and releases the old one.
  void setShader(OvShader* shader);
  float getXLeftOffset() const { return mXLeftOffset; }
  float getXRightOffset() const { return mXRightOffset; }

  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION(OvFontDecoration)

protected:
  OvFontDecoration();
  ~OvFontDecoration() override;

  // A primitive of the 2D points in order ("P2f"), indices 0 to n-1 and one range of the
  // polygon type over all of them, culling disabled.
  static OvPrimitive* buildPrimitiveFromPointSet(const std::vector<OvFoundation::OvVec2<float>>& points,
                                                 OvPolygonIndexRange::OvPolygonType polygonType);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void setPiece(OvGraphicsObjectPointer<OvPrimitive>& piece, OvPrimitive* primitive);

  OvGraphicsObjectPointer<OvPrimitive> mLeftPrimitive;
  OvGraphicsObjectPointer<OvPrimitive> mCenterPrimitive;
  OvGraphicsObjectPointer<OvPrimitive> mRightPrimitive;
  OvGraphicsObjectPointer<OvShader> mShader;
  float mXLeftOffset;
  float mXRightOffset;
};

} // namespace OvGraphics
