#include "Graphics2DPackage/Ov2DEllipse.h"

#include "Graphics2DPackage/Ov2DStyle.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// Degrees to Qt's sixteenths, truncated toward zero; NaN gives 0 and the int range clamps.
int toSixteenths(double degrees)
{
  const double value = degrees * 16.0;
  if (std::isnan(value))
    return 0;
  if (value >= double(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= double(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

} // namespace

Ov2DEllipse::Ov2DEllipse()
  : Ov2DNode(new QGraphicsEllipseItem())
{
}

Ov2DEllipse::Ov2DEllipse(const Ov2DEllipse& other)
  : Ov2DNode(other, new QGraphicsEllipseItem())
  , mX(other.mX)
  , mY(other.mY)
  , mRX(other.mRX)
  , mRY(other.mRY)
  , mStartAngle(other.mStartAngle)
  , mSpanAngle(other.mSpanAngle)
{
}

Ov2DEllipse::~Ov2DEllipse() = default;

Ov2DEllipse* Ov2DEllipse::create()
{
  return new Ov2DEllipse;
}

Ov2DEllipse* Ov2DEllipse::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DEllipse*>(object);
}

Ov2DNode* Ov2DEllipse::clone() const
{
  return new Ov2DEllipse(*this);
}

Ov2DEllipse& Ov2DEllipse::operator=(const Ov2DEllipse& other)
{
  Ov2DNode::operator=(other);
  mX = other.mX;
  mY = other.mY;
  mRX = other.mRX;
  mRY = other.mRY;
  mStartAngle = other.mStartAngle;
  mSpanAngle = other.mSpanAngle;
  return *this;
}

OvFoundation::OvObject* Ov2DEllipse::factory()
{
  return create();
}

void Ov2DEllipse::setX(double x)
{
  mX = x;
  geometryModified();
}

void Ov2DEllipse::setY(double y)
{
  mY = y;
  geometryModified();
}

void Ov2DEllipse::setRX(double rx)
{
  mRX = rx;
  geometryModified();
}

void Ov2DEllipse::setRY(double ry)
{
  mRY = ry;
  geometryModified();
}

void Ov2DEllipse::setStartAngle(double degrees)
{
  mStartAngle = degrees;
  geometryModified();
}

void Ov2DEllipse::setSpanAngle(double degrees)
{
  mSpanAngle = degrees;
  geometryModified();
}

void Ov2DEllipse::updateQGraphicsItemGeometry() const
{
  QGraphicsEllipseItem* item = qgraphicsitem_cast<QGraphicsEllipseItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  const OvVec2d offset = getQtOffset();
  item->setRect(offset[0] + mX - mRX, offset[1] + mY - mRY, 2.0 * mRX, 2.0 * mRY);
  // Qt paints a span beyond a whole turn as the whole ellipse but builds the item's shape,
  // which picking tests, from an arc that winds over itself and leaves holes in it: such a
  // span is written as the whole turn it is drawn as.
  const int wholeTurn = 360 * 16;
  item->setSpanAngle(std::max(-wholeTurn, std::min(wholeTurn, toSixteenths(mSpanAngle))));
  item->setStartAngle(toSixteenths(mStartAngle));
}

void Ov2DEllipse::updateQGraphicsItemStyle() const
{
  QGraphicsEllipseItem* item = qgraphicsitem_cast<QGraphicsEllipseItem*>(getQGraphicsItem());
  if (item == nullptr || getStyle() == nullptr)
    return;
  QPen pen;
  QBrush brush;
  getStyle()->configureShapeStyle(&pen, &brush);
  item->setPen(pen);
  item->setBrush(brush);
}

} // namespace OvApplication
