/*
 * Draws a rectangle, with optional rounded corners, as a QGraphicsPathItem. The setters store a
 * value unchecked and call geometryModified; updateQGraphicsItemGeometry then settles the radii,
 * describes the outline as path commands and has Ov2DUtil turn them into a painter path. The
 * stored radii are left as set, so a later change of size is judged against the original values.
 * Pen and brush are applied separately from the style.
 */
#include "Graphics2DPackage/Ov2DRect.h"

#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DUtil.h"

#include "ObjectPackage/OvType.h"

#include <QBrush>
#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {

namespace {

Ov2DPathCommand command(Ov2DPathCommandType type, std::initializer_list<double> values)
{
  Ov2DPathCommand made(type);
  for (double value : values)
    made.addCoordinate(value);
  return made;
}

// A quarter arc of radii rx, ry to (x, y), sweeping clockwise on screen.
Ov2DPathCommand arcTo(double rx, double ry, double x, double y)
{
  // Rotation and the large arc flag are 0 and sweep is 1. Since y grows downwards in Qt, a
  // positive sweep looks clockwise.
  return command(eArcTo, {rx, ry, 0.0, 0.0, 1.0, x, y});
}

} // namespace

Ov2DRect::Ov2DRect()
  : Ov2DNode(new QGraphicsPathItem())
{
}

Ov2DRect::Ov2DRect(const Ov2DRect& other)
  : Ov2DNode(other, new QGraphicsPathItem())
  , mX(other.mX)
  , mY(other.mY)
  , mWidth(other.mWidth)
  , mHeight(other.mHeight)
  , mRX(other.mRX)
  , mRY(other.mRY)
{
}

Ov2DRect* Ov2DRect::create()
{
  return new Ov2DRect;
}

Ov2DRect* Ov2DRect::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DRect*>(object);
}

Ov2DNode* Ov2DRect::clone() const
{
  return new Ov2DRect(*this);
}

Ov2DRect& Ov2DRect::operator=(const Ov2DRect& other)
{
  Ov2DNode::operator=(other);
  mX = other.mX;
  mY = other.mY;
  mWidth = other.mWidth;
  mHeight = other.mHeight;
  mRX = other.mRX;
  mRY = other.mRY;
  return *this;
}

void Ov2DRect::setX(double x)
{
  mX = x;
  geometryModified();
}
void Ov2DRect::setY(double y)
{
  mY = y;
  geometryModified();
}
void Ov2DRect::setWidth(double width)
{
  mWidth = width;
  geometryModified();
}
void Ov2DRect::setHeight(double height)
{
  mHeight = height;
  geometryModified();
}
void Ov2DRect::setRX(double rx)
{
  mRX = rx;
  geometryModified();
}
void Ov2DRect::setRY(double ry)
{
  mRY = ry;
  geometryModified();
}

void Ov2DRect::updateQGraphicsItemGeometry() const
{
  QGraphicsPathItem* item = qgraphicsitem_cast<QGraphicsPathItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  // A radius that is missing or negative takes the other's value first, and the limit of half the
  // side comes after. With a width of 10, a height of 40, rx 0 and ry 8, rx becomes 8 and is then
  // cut to 5, while ry stays 8.
  double rx = mRX;
  double ry = mRY;
  if (rx <= 0.0 && ry > 0.0)
    rx = ry;
  else if (ry <= 0.0 && rx > 0.0)
    ry = rx;
  if (rx > mWidth / 2.0)
    rx = mWidth / 2.0;
  if (ry > mHeight / 2.0)
    ry = mHeight / 2.0;
  // A NaN radius or a negative size also fails this test and gives square corners.
  const bool rounded = rx > 0.0 && ry > 0.0;
  if (!rounded) {
    // Without rounding the corners are exact: the edges run from corner to corner.
    rx = 0.0;
    ry = 0.0;
  }
  const double right = mX + mWidth;
  const double bottom = mY + mHeight;
  // Testing the far edges covers the width and height as well, and a sum that overflows.
  if (!std::isfinite(mX) || !std::isfinite(mY) || !std::isfinite(right) || !std::isfinite(bottom)) {
    // A corner or size that is not a finite number leaves no rectangle to draw: without this
    // the outline would keep its finite edges and draw a stray line.
    item->setPath(QPainterPath());
    return;
  }
  std::vector<Ov2DPathCommand> commands;
  // The outline runs clockwise from the end of the top left corner. At the origin with size 100 by
  // 50 and radii of 10, it starts at (10, 0), runs to (90, 0), curves to (100, 10), and so on
  // round to (10, 0).
  commands.push_back(command(eMoveTo, {mX + rx, mY}));
  commands.push_back(command(eHorizontalLineTo, {right - rx}));
  if (rounded)
    commands.push_back(arcTo(rx, ry, right, mY + ry));
  commands.push_back(command(eVerticalLineTo, {bottom - ry}));
  if (rounded)
    commands.push_back(arcTo(rx, ry, right - rx, bottom));
  commands.push_back(command(eHorizontalLineTo, {mX + rx}));
  if (rounded)
    commands.push_back(arcTo(rx, ry, mX, bottom - ry));
  commands.push_back(command(eVerticalLineTo, {mY + ry}));
  if (rounded)
    commands.push_back(arcTo(rx, ry, mX + rx, mY));
  commands.push_back(command(eClosePath, {}));
  QPainterPath path;
  Ov2DUtil::initializeQPainterPath(&path, commands, getQtOffset());
  item->setPath(path);
}

void Ov2DRect::updateQGraphicsItemStyle() const
{
  QGraphicsPathItem* item = qgraphicsitem_cast<QGraphicsPathItem*>(getQGraphicsItem());
  // Without a style the item keeps the pen and brush it has.
  if (item == nullptr || getStyle() == nullptr)
    return;
  QPen pen;
  QBrush brush;
  getStyle()->configureShapeStyle(&pen, &brush);
  item->setPen(pen);
  item->setBrush(brush);
}

OvFoundation::OvObject* Ov2DRect::factory()
{
  return create();
}

} // namespace OvApplication
