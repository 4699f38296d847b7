#include "QGraphEditor/OvQGraphEdge.h"

#include "QGraphEditor/OvQGraphNode.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVector2D>

#include <algorithm>
#include <cmath>

using namespace OvApplication;

namespace {

const double cPi = 3.14159265358979323846;

// Room kept between a label and an arrow head or a node, and the step by which a label moves
// away from its line to find such room.
constexpr double cLabelClearance = 2.0;
constexpr double cLabelStandOffStep = 4.0;

// The end on a rectangle of size (w, h) around centre, for the direction angle d in [0, 2pi)
// with unit vector (ux, uy); sign is +1 for the source end and -1 for the target end.
QPointF rectangleEnd(const QPointF& centre, double w, double h, double d, double ux, double uy, double sign)
{
  const double a = std::atan2(h, w);
  if (d <= a || d >= 2 * cPi - a)
    return QPointF(centre.x() + sign * w / 2, centre.y() + sign * uy * h / 2);
  if (d >= a && d <= cPi - a)
    return QPointF(centre.x() + sign * ux * w / 2, centre.y() + sign * h / 2);
  if (d >= cPi - a && d <= cPi + a)
    return QPointF(centre.x() - sign * w / 2, centre.y() + sign * uy * h / 2);
  return QPointF(centre.x() + sign * ux * w / 2, centre.y() - sign * h / 2);
}

// How near the drawn line, in pixels of the view that shows it, a pointer picks the edge.
constexpr double cPickPixels = 5.0;

} // namespace

OvQGraphEdge::Params::Params()
  : color(Qt::black)
  , selectedColor(Qt::black)
  , width(1.0)
  , selectedWidth(2.0)
  , arrowSize(10.0)
  , selectedArrowSize(12.0)
  , labelColor(Qt::black)
  , labelFont(QStringLiteral("Arial"), 13)
  , sourceArrow(false)
  , targetArrow(true)
  , curved(false)
  , curvature(0.35)
  , sideAttachment(false)
{
}

OvQGraphEdge::OvQGraphEdge(OvQGraphNode* source, OvQGraphNode* target)
  : mSourceNode(source)
  , mTargetNode(target)
{
  setFlag(ItemIsSelectable);
  refresh();
  setZValue(-2);
}

OvQGraphEdge::OvQGraphEdge(OvQGraphNode* source, const QPointF& targetPoint)
  : mSourceNode(source)
  , mTargetNode(nullptr)
  , mTargetPoint(targetPoint)
{
  setFlag(ItemIsSelectable);
  refresh();
  setZValue(-2);
}

OvQGraphEdge::~OvQGraphEdge() = default;

bool OvQGraphEdge::connects(OvQGraphNode* a, OvQGraphNode* b) const
{
  if (a == nullptr || b == nullptr)
    return false;
  return (mSourceNode == a && mTargetNode == b) || (mSourceNode == b && mTargetNode == a);
}

OvQGraphNode* OvQGraphEdge::getSourceNode() const
{
  return mSourceNode;
}

OvQGraphNode* OvQGraphEdge::getTargetNode() const
{
  return mTargetNode;
}

OvQGraphEdge::Params& OvQGraphEdge::getParams()
{
  return mParams;
}

void OvQGraphEdge::setup(const Params& params)
{
  mParams = params;
  refresh();
}

void OvQGraphEdge::setTargetNode(OvQGraphNode* target)
{
  mTargetNode = target;
  refresh();
}

void OvQGraphEdge::setTargetPoint(const QPointF& point)
{
  mTargetPoint = point;
  refresh();
}

void OvQGraphEdge::refresh()
{
  if (mSourceNode == nullptr)
    return;
  prepareGeometryChange();

  const QPointF p1 = mSourceNode->scenePos();
  const QPointF p2 = mTargetNode != nullptr ? mTargetNode->scenePos() : mTargetPoint;
  const QSize sourceSize = mSourceNode->getParams().shapeParams.size();
  const QSize targetSize = mTargetNode != nullptr ? mTargetNode->getParams().shapeParams.size() : QSize(0, 0);
  const double sw = sourceSize.width();
  const double sh = sourceSize.height();
  const double tw = targetSize.width();
  const double th = targetSize.height();
  const double len = QLineF(p1, p2).length();

  double m = std::min(sw, sh);
  if (mTargetNode != nullptr)
    m = std::min(m, std::min(tw, th));
  if (len <= m / 2 || len == 0.0) {
    mSourcePoint = p1;
    mTargetPoint = p1;
  } else {
    const double ux = (p2.x() - p1.x()) / len;
    const double uy = (p2.y() - p1.y()) / len;
    if (mParams.sideAttachment) {
      mSourcePoint = QPointF(p1.x() + sw / 2, p1.y());
      mTargetPoint = QPointF(p2.x() - tw / 2, p2.y());
    } else if (mSourceNode->getParams().shapeParams.shapeType == 2) {
      mSourcePoint = QPointF(p1.x() + ux * sw / 2, p1.y() + uy * sh / 2);
      mTargetPoint = QPointF(p2.x() - ux * tw / 2, p2.y() - uy * th / 2);
    } else {
      // Rectangles, and rounded rectangles as their rectangles.
      double d = std::atan2(uy, ux);
      if (d < 0)
        d += 2 * cPi;
      mSourcePoint = rectangleEnd(p1, sw, sh, d, ux, uy, 1.0);
      mTargetPoint = rectangleEnd(p2, tw, th, d, ux, uy, -1.0);
    }

    const QRect measured = QFontMetrics(mParams.labelFont).boundingRect(mParams.label);
    const double labelWidth = measured.width();
    const double labelHeight = measured.height();
    // The label touches the drawn line (between the nodes' outlines, not their centres, which
    // for nodes of unlike sizes may lie inside the larger one): just above a line that runs
    // more across than down, centred on it; just right of a steeper one.
    const bool across = std::fabs(ux) >= std::fabs(uy);
    const auto placeAt = [&](double t) {
      const QPointF at = mSourcePoint + t * (mTargetPoint - mSourcePoint);
      mLabelPosition = across ? QPointF(at.x() - labelWidth / 2, at.y() - labelHeight)
                              : QPointF(at.x() + 4, at.y() - labelHeight / 2);
      mLabelRect = QRectF(mLabelPosition.x() - 3, mLabelPosition.y() - 3, labelWidth + 3, labelHeight + 3);
    };
    // In the middle, unless a node or an arrow head lies there (a layout may lead a line
    // across another node; on a short line between two near nodes the head fills the line):
    // then the nearest place along the line that no node covers and no head meets; failing
    // that, the middle moved away from the line, to either side, until it meets no node as
    // drawn, no other node's box and no head; failing that, the nearest place along the line that only its own
    // nodes touch; with none of them, the middle.
    // Another edge's label is kept clear of first: two lines that cross near their middles put
    // their weights on one another, neither readable. Where no place clears it, the places are
    // sought again as if it were not there.
    bool avoidLabels = true;
    const auto clearAt = [&](bool ownNodes) {
      return !coversNode(mLabelRect, ownNodes) && !meetsArrowHead(mLabelRect) &&
             !(avoidLabels && meetsOtherLabel(mLabelRect));
    };
    const auto placeOffNodes = [&](bool ownNodes) {
      for (int step = 0; step <= 9; ++step)
        for (const double t : {0.5 - 0.05 * step, 0.5 + 0.05 * step}) {
          placeAt(t);
          if (clearAt(ownNodes))
            return true;
        }
      return false;
    };
    const auto standOff = [&]() {
      placeAt(0.5);
      const QRectF touching = mLabelRect;
      const QPointF middle = (mSourcePoint + mTargetPoint) / 2;
      // The unit normal on the label's side of the line, and the same rectangle on the other.
      QPointF away(uy, -ux);
      if (QPointF::dotProduct(away, touching.center() - middle) < 0)
        away = -away;
      const QRectF mirrored = touching.translated(2 * (middle - touching.center()));
      const double reach = std::max({sw, sh, tw, th}) + std::max(labelWidth, labelHeight);
      for (double distance = cLabelStandOffStep; distance <= reach; distance += cLabelStandOffStep)
        for (const QRectF& rect : {touching.translated(distance * away), mirrored.translated(-distance * away)})
          if (!meetsArrowHead(rect) && !coversNode(rect, false) && !meetsDrawnNode(rect) &&
              !(avoidLabels && meetsOtherLabel(rect))) {
            mLabelRect = rect;
            mLabelPosition = rect.topLeft() + QPointF(3, 3);
            return true;
          }
      return false;
    };
    const auto place = [&]() {
      placeAt(0.5);
      return mParams.label.isEmpty() || clearAt(true) || placeOffNodes(true) || standOff() || placeOffNodes(false);
    };
    if (!place()) {
      avoidLabels = false;
      if (!place())
        placeAt(0.5);
    }
  }

  const QPointF d = mTargetPoint - mSourcePoint;
  const QVector2D normal = QVector2D(float(d.y()), float(-d.x())).normalized();
  const QPointF n = normal.toPointF() * (3 * currentWidth());
  mSelectionPolygon = QPolygonF({mSourcePoint + n, mTargetPoint + n, mTargetPoint - n, mSourcePoint - n});
}

const QVariant& OvQGraphEdge::getData() const
{
  return mData;
}

void OvQGraphEdge::setData(const QVariant& data)
{
  mData = data;
}

const QRectF& OvQGraphEdge::getLabelRect() const
{
  return mLabelRect;
}

QList<QPolygonF> OvQGraphEdge::arrowHeads(double size) const
{
  QList<QPolygonF> heads;
  const QPointF d = mTargetPoint - mSourcePoint;
  const double length = std::hypot(d.x(), d.y());
  if (length == 0.0)
    return heads;
  double a = std::acos(std::clamp(d.x() / length, -1.0, 1.0));
  if (d.y() >= 0)
    a = 2 * cPi - a;
  if (mParams.sourceArrow) {
    const QPointF s = mSourcePoint;
    heads.append(QPolygonF({s, s + size * QPointF(std::sin(a + cPi / 3), std::cos(a + cPi / 3)),
                            s + size * QPointF(std::sin(a + cPi - cPi / 3), std::cos(a + cPi - cPi / 3))}));
  }
  if (mParams.targetArrow) {
    const QPointF t = mTargetPoint;
    heads.append(QPolygonF({t, t + size * QPointF(std::sin(a - cPi / 3), std::cos(a - cPi / 3)),
                            t + size * QPointF(std::sin(a - cPi + cPi / 3), std::cos(a - cPi + cPi / 3))}));
  }
  return heads;
}

bool OvQGraphEdge::meetsArrowHead(const QRectF& rect) const
{
  // The larger head of the two the edge draws, selected or not: selecting it does not move
  // the label.
  const QRectF room = rect.adjusted(-cLabelClearance, -cLabelClearance, cLabelClearance, cLabelClearance);
  for (const QPolygonF& head : arrowHeads(std::max(mParams.arrowSize, mParams.selectedArrowSize))) {
    QPainterPath path;
    path.addPolygon(head);
    path.closeSubpath();
    if (path.intersects(room))
      return true;
  }
  return false;
}

bool OvQGraphEdge::meetsDrawnNode(const QRectF& rect) const
{
  const QGraphicsScene* graph = scene();
  if (graph == nullptr)
    return false;
  const QRectF room = rect.adjusted(-cLabelClearance, -cLabelClearance, cLabelClearance, cLabelClearance);
  for (QGraphicsItem* item : graph->items(room, Qt::IntersectsItemShape))
    if (dynamic_cast<OvQGraphNode*>(item) != nullptr)
      return true;
  return false;
}

bool OvQGraphEdge::meetsOtherLabel(const QRectF& rect) const
{
  const QGraphicsScene* graph = scene();
  if (graph == nullptr)
    return false;
  // Half a line apart: two weights that touch read as one number.
  const double spacing = std::max(cLabelClearance, rect.height() / 2);
  const QRectF room = rect.adjusted(-spacing, -spacing, spacing, spacing);
  for (QGraphicsItem* item : graph->items(room, Qt::IntersectsItemBoundingRect)) {
    const auto* edge = dynamic_cast<const OvQGraphEdge*>(item);
    // A label is drawn only on an edge with a label whose ends lie apart.
    if (edge == nullptr || edge == this || edge->mParams.label.isEmpty() || edge->mSourcePoint == edge->mTargetPoint)
      continue;
    if (edge->mLabelRect.intersects(room))
      return true;
  }
  return false;
}

bool OvQGraphEdge::coversNode(const QRectF& rect, bool ownNodes) const
{
  const QGraphicsScene* graph = scene();
  if (graph == nullptr)
    return false;
  for (QGraphicsItem* item : graph->items(rect, Qt::IntersectsItemBoundingRect))
    if (auto* node = dynamic_cast<OvQGraphNode*>(item)) {
      if (!ownNodes && (node == mSourceNode || node == mTargetNode))
        continue;
      if (node->boxSceneRect().intersects(rect))
        return true;
    }
  return false;
}

double OvQGraphEdge::currentWidth() const
{
  return isSelected() ? mParams.selectedWidth : mParams.width;
}

double OvQGraphEdge::currentArrowSize() const
{
  return isSelected() ? mParams.selectedArrowSize : mParams.arrowSize;
}

QRectF OvQGraphEdge::boundingRect() const
{
  QRectF rect = QRectF(mSourcePoint, mTargetPoint).normalized().adjusted(-margin(), -margin(), margin(), margin());
  if (mParams.curved) {
    const QPointF d = mTargetPoint - mSourcePoint;
    const double cx = std::fabs(mParams.curvature * d.x());
    const double cy = std::fabs(mParams.curvature * d.y());
    rect.adjust(-cx, -cy, cx, cy);
  }
  // A label moved away from its line may lie beyond the room kept around the line.
  if (!mParams.label.isEmpty() && mSourcePoint != mTargetPoint)
    rect = rect.united(mLabelRect);
  return rect;
}

double OvQGraphEdge::margin() const
{
  return currentWidth() / 2 + std::max(mLabelRect.width(), mLabelRect.height()) + currentArrowSize();
}

QPainterPath OvQGraphEdge::shape() const
{
  QPainterPath path;
  path.addRect(mLabelRect);
  // The drawn line, widened at least as far as the selection band reaches on either side: the
  // band alone followed the straight line between the ends where a curved line runs elsewhere
  // (picking the edge where nothing is drawn and missing it beside its curve), and at the zoom
  // that shows a whole graph it is about as narrow as the line.
  if (mSourcePoint != mTargetPoint) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * pickRadius());
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    path.addPath(stroker.createStroke(drawnPath()));
  }
  path.setFillRule(Qt::WindingFill);
  return path;
}

double OvQGraphEdge::pickRadius() const
{
  // The view that shows the scene smallest decides: the edge is as easy to pick in each.
  double scale = 0.0;
  if (const QGraphicsScene* graph = scene())
    for (const QGraphicsView* view : graph->views()) {
      const QTransform transform = view->transform();
      const double viewScale = std::sqrt(std::fabs(transform.determinant()));
      if (viewScale > 0.0 && (scale == 0.0 || viewScale < scale))
        scale = viewScale;
    }
  if (scale == 0.0)
    scale = 1.0;
  // As far as the selection band reaches, and within the room the bounding rectangle keeps
  // around the line, which follows no zoom: far out the band narrows below those pixels.
  return std::min(margin(), std::max(3 * currentWidth(), cPickPixels / scale));
}

QPainterPath OvQGraphEdge::drawnPath() const
{
  QPainterPath path(mSourcePoint);
  const QPointF d = mTargetPoint - mSourcePoint;
  const double length = QLineF(mSourcePoint, mTargetPoint).length();
  if (!mParams.curved || length == 0.0) {
    path.lineTo(mTargetPoint);
    return path;
  }
  QPointF c1 = mSourcePoint;
  QPointF c2 = mTargetPoint;
  if (mParams.sideAttachment) {
    c1 = mSourcePoint + QPointF(std::fabs(d.x()) * mParams.curvature, 0);
    c2 = mTargetPoint - QPointF(std::fabs(d.x()) * mParams.curvature, 0);
  } else if (d.x() / length > d.y() / length) {
    if (d.x() / length < 0.99) {
      c1 = mSourcePoint + QPointF(mParams.curvature * d.x(), 0);
      c2 = mTargetPoint - QPointF(mParams.curvature * d.x(), 0);
    }
  } else if (d.y() / length < 0.99) {
    c1 = mSourcePoint + QPointF(0, mParams.curvature * d.y());
    c2 = mTargetPoint - QPointF(0, mParams.curvature * d.y());
  }
  path.cubicTo(c1, c2, mTargetPoint);
  return path;
}

void OvQGraphEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
  const QLineF line(mSourcePoint, mTargetPoint);
  const double length = line.length();
  if (length == 0.0)
    return;
  const QColor color = isSelected() ? mParams.selectedColor : mParams.color;
  painter->save();
  painter->setPen(QPen(color, currentWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

  if (!mParams.curved) {
    painter->drawLine(line);
  } else {
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(drawnPath());
  }

  painter->setBrush(QBrush(color, Qt::SolidPattern));
  for (const QPolygonF& head : arrowHeads(currentArrowSize()))
    painter->drawPolygon(head, Qt::OddEvenFill);

  painter->setFont(mParams.labelFont);
  painter->setPen(mParams.labelColor);
  painter->drawText(mLabelRect, Qt::AlignCenter, mParams.label);
  painter->restore();
}
