#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"

namespace OvApplication {

// An axis-aligned rectangle with optionally rounded corners on a QGraphicsPathItem, with the
// geometry rules of SVG's rect: a radius of 0 or less takes the other one when that is
// positive, and each is limited to half the width or height; rounded corners are quarter
// ellipses. Every setter marks the geometry, also for an unchanged value. GUI thread only.
class OV_APPLICATION_API Ov2DRect : public Ov2DNode
{
public:
  static Ov2DRect* create();
  static Ov2DRect* cast(OvFoundation::OvObject* object);
  Ov2DNode* clone() const override;
  // The node's assignment, then the six values; the target keeps its item.
  Ov2DRect& operator=(const Ov2DRect& other);

  // The node's attributes, then this class's own.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  double getX() const { return mX; }
  void setX(double x);
  double getY() const { return mY; }
  void setY(double y);
  double getWidth() const { return mWidth; }
  void setWidth(double width);
  double getHeight() const { return mHeight; }
  void setHeight(double height);
  double getRX() const { return mRX; }
  void setRX(double rx);
  double getRY() const { return mRY; }
  void setRY(double ry);

  OV_CLASS_REGISTRATION(Ov2DRect)

protected:
  Ov2DRect();
  Ov2DRect(const Ov2DRect& other);
  ~Ov2DRect() override = default;

  void updateQGraphicsItemGeometry() const override;
  void updateQGraphicsItemStyle() const override;

private:
  static OvFoundation::OvObject* factory();

  double mX = 0.0;
  double mY = 0.0;
  double mWidth = 0.0;
  double mHeight = 0.0;
  double mRX = 0.0;
  double mRY = 0.0;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DRect;
} // namespace OvGraphics
