#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"

namespace OvApplication {

// An ellipse, or an arc of one, on a QGraphicsEllipseItem: centre, radii and the start and
// span angles in degrees as Qt measures them (counter-clockwise on screen from the positive
// x axis). Every setter marks the geometry, also for an unchanged value. Angles are written
// in Qt's sixteenths of a degree, truncated toward zero (NaN gives 0, values beyond the int
// range are clamped); negative radii and angles go to Qt as they are.
class OV_APPLICATION_API Ov2DEllipse : public Ov2DNode
{
public:
  static Ov2DEllipse* create();
  static Ov2DEllipse* cast(OvFoundation::OvObject* object);
  Ov2DNode* clone() const override;
  Ov2DEllipse& operator=(const Ov2DEllipse& other);

  // The node's attributes, then this class's own.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  double getX() const { return mX; }
  void setX(double x);
  double getY() const { return mY; }
  void setY(double y);
  double getRX() const { return mRX; }
  void setRX(double rx);
  double getRY() const { return mRY; }
  void setRY(double ry);
  double getStartAngle() const { return mStartAngle; }
  void setStartAngle(double degrees);
  double getSpanAngle() const { return mSpanAngle; }
  void setSpanAngle(double degrees);

  OV_CLASS_REGISTRATION(Ov2DEllipse)

protected:
  Ov2DEllipse();
  Ov2DEllipse(const Ov2DEllipse& other);
  ~Ov2DEllipse() override;

  void updateQGraphicsItemGeometry() const override;
  void updateQGraphicsItemStyle() const override;

private:
  static OvFoundation::OvObject* factory();

  double mX = 0.0;
  double mY = 0.0;
  double mRX = 0.0;
  double mRY = 0.0;
  double mStartAngle = 0.0;
  double mSpanAngle = 360.0;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DEllipse;
} // namespace OvGraphics
