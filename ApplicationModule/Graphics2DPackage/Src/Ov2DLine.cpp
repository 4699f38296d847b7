#include "Graphics2DPackage/Ov2DLine.h"

#include "Graphics2DPackage/Ov2DStyle.h"

#include <QGraphicsLineItem>
#include <QPainterPath>
#include <QPen>

#include <cmath>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// The line item that draws nothing, and so has no shape to pick and no bound, while an end of
// its line is not a finite number. Qt draws no such line yet still gives it a shape, running
// from the item's origin to the finite end, which a pick would find.
class OvFiniteLineItem : public QGraphicsLineItem
{
public:
  QRectF boundingRect() const override { return isDrawn() ? QGraphicsLineItem::boundingRect() : QRectF(); }
  QPainterPath shape() const override { return isDrawn() ? QGraphicsLineItem::shape() : QPainterPath(); }
  bool contains(const QPointF& point) const override { return isDrawn() && QGraphicsLineItem::contains(point); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
  {
    if (isDrawn())
      QGraphicsLineItem::paint(painter, option, widget);
  }

private:
  // Only setLine changes this, and it announces the change of the bound itself.
  bool isDrawn() const
  {
    const QLineF ends = line();
    return std::isfinite(ends.x1()) && std::isfinite(ends.y1()) && std::isfinite(ends.x2()) && std::isfinite(ends.y2());
  }
};

} // namespace

Ov2DLine::Ov2DLine()
  : Ov2DNode(new OvFiniteLineItem())
{
}

Ov2DLine::Ov2DLine(const Ov2DLine& other)
  : Ov2DNode(other, new OvFiniteLineItem())
  , mP1(other.mP1)
  , mP2(other.mP2)
{
}

Ov2DLine::~Ov2DLine() = default;

Ov2DLine* Ov2DLine::create()
{
  return new Ov2DLine;
}

Ov2DLine* Ov2DLine::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DLine*>(object);
}

Ov2DNode* Ov2DLine::clone() const
{
  return new Ov2DLine(*this);
}

Ov2DLine& Ov2DLine::operator=(const Ov2DLine& other)
{
  Ov2DNode::operator=(other);
  mP1 = other.mP1;
  mP2 = other.mP2;
  return *this;
}

OvFoundation::OvObject* Ov2DLine::factory()
{
  return create();
}

void Ov2DLine::setP1(const OvVec2d& point)
{
  mP1 = point;
  geometryModified();
}

void Ov2DLine::setP2(const OvVec2d& point)
{
  mP2 = point;
  geometryModified();
}

void Ov2DLine::updateQGraphicsItemGeometry() const
{
  QGraphicsLineItem* item = qgraphicsitem_cast<QGraphicsLineItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  const OvVec2d offset = getQtOffset();
  item->setLine(mP1[0] + offset[0], mP1[1] + offset[1], mP2[0] + offset[0], mP2[1] + offset[1]);
}

void Ov2DLine::updateQGraphicsItemStyle() const
{
  QGraphicsLineItem* item = qgraphicsitem_cast<QGraphicsLineItem*>(getQGraphicsItem());
  if (item == nullptr || getStyle() == nullptr)
    return;
  QPen pen;
  getStyle()->configureLineStyle(&pen);
  item->setPen(pen);
}

} // namespace OvApplication
