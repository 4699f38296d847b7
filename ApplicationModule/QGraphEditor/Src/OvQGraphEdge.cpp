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
#include <limits>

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

// The distance between two edges that join the same two nodes: their bands of picking lie apart
// at the zoom that shows a graph whole, and a weight fits beside each.
constexpr double cLaneSpacing = 18.0;

// A loop leaves the top of its node at this angle left of straight up and comes back in as far
// right of it, a loop around it a little wider; its curve reaches out about its reach, a loop
// around it further.
constexpr double cLoopSpread = 0.3;
constexpr double cLoopSpreadStep = 0.15;
constexpr double cLoopMaxSpread = 1.2;
constexpr double cLoopOpening = 0.35;
constexpr double cLoopReach = 48.0;
constexpr double cLoopReachStep = 52.0;

// Where the line through centre + offset with the unit direction u leaves (sign +1) or enters
// (sign -1) the box of size (w, h) around centre: an ellipse for shape kind 2, a rectangle
// otherwise. False when the line misses the box.
bool boxCrossing(const QPointF& centre, double w, double h, int32_t shapeType, const QPointF& offset, double ux,
                 double uy, double sign, QPointF& crossing)
{
  const double a = w / 2;
  const double b = h / 2;
  if (a <= 0.0 || b <= 0.0)
    return false;
  double t = 0.0;
  if (shapeType == 2) {
    const double qa = (ux * ux) / (a * a) + (uy * uy) / (b * b);
    const double qb = 2 * (offset.x() * ux / (a * a) + offset.y() * uy / (b * b));
    const double qc = (offset.x() * offset.x()) / (a * a) + (offset.y() * offset.y()) / (b * b) - 1;
    const double discriminant = qb * qb - 4 * qa * qc;
    if (discriminant < 0.0)
      return false;
    t = (-qb + sign * std::sqrt(discriminant)) / (2 * qa);
  } else {
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    const double origin[2] = {offset.x(), offset.y()};
    const double direction[2] = {ux, uy};
    const double half[2] = {a, b};
    for (int axis = 0; axis < 2; ++axis) {
      if (direction[axis] == 0.0) {
        if (std::fabs(origin[axis]) > half[axis])
          return false;
        continue;
      }
      const double t1 = (-half[axis] - origin[axis]) / direction[axis];
      const double t2 = (half[axis] - origin[axis]) / direction[axis];
      enter = std::max(enter, std::min(t1, t2));
      leave = std::min(leave, std::max(t1, t2));
    }
    if (enter > leave)
      return false;
    t = sign > 0 ? leave : enter;
  }
  crossing = centre + offset + t * QPointF(ux, uy);
  return true;
}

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

bool OvQGraphEdge::isLoop() const
{
  return mSourceNode != nullptr && mTargetNode == mSourceNode;
}

void OvQGraphEdge::setLane(double lane, bool beside)
{
  mBeside = beside;
  if (lane == mLane)
    return;
  mLane = lane;
  refresh();
}

void OvQGraphEdge::refresh()
{
  if (mSourceNode == nullptr)
    return;
  prepareGeometryChange();
  if (isLoop()) {
    refreshLoop();
    return;
  }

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
    // Beside the other edges between the same nodes: the line moves across by its lane, and
    // its ends to where it crosses the nodes' outlines.
    const QPointF shift = mLane * cLaneSpacing * QPointF(uy, -ux);
    if (mLane != 0.0) {
      const int32_t shape = mSourceNode->getParams().shapeParams.shapeType;
      QPointF crossing;
      const bool onBoxes = !mParams.sideAttachment;
      mSourcePoint =
          onBoxes && boxCrossing(p1, sw, sh, shape, shift, ux, uy, 1.0, crossing) ? crossing : mSourcePoint + shift;
      mTargetPoint =
          onBoxes && boxCrossing(p2, tw, th, shape, shift, ux, uy, -1.0, crossing) ? crossing : mTargetPoint + shift;
    }
    // An edge beside others keeps its label on its outer side, off the lines next to it.
    const bool below = mLane != 0.0 && shift.y() > 0;
    const bool onLeft = mLane != 0.0 && shift.x() < 0;

    const QRect measured = QFontMetrics(mParams.labelFont).boundingRect(mParams.label);
    const double labelWidth = measured.width();
    const double labelHeight = measured.height();
    // The label touches the drawn line (between the nodes' outlines, not their centres, which
    // for nodes of unlike sizes may lie inside the larger one): just above a line that runs
    // more across than down, centred on it; just right of a steeper one.
    const bool across = std::fabs(ux) >= std::fabs(uy);
    const auto placeAt = [&](double t) {
      const QPointF at = mSourcePoint + t * (mTargetPoint - mSourcePoint);
      mLabelPosition = across ? QPointF(at.x() - labelWidth / 2, below ? at.y() : at.y() - labelHeight)
                              : QPointF(onLeft ? at.x() - 4 - labelWidth : at.x() + 4, at.y() - labelHeight / 2);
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

  refreshSelectionPolygon();
}

void OvQGraphEdge::refreshSelectionPolygon()
{
  const QPointF d = mTargetPoint - mSourcePoint;
  const QVector2D normal = QVector2D(float(d.y()), float(-d.x())).normalized();
  const QPointF n = normal.toPointF() * (3 * currentWidth());
  mSelectionPolygon = QPolygonF({mSourcePoint + n, mTargetPoint + n, mTargetPoint - n, mSourcePoint - n});
}

void OvQGraphEdge::refreshLoop()
{
  const QPointF centre = mSourceNode->scenePos();
  const OvQGraphNode::ShapeParams& box = mSourceNode->getParams().shapeParams;
  const QSize size = box.size();
  const double w = size.width();
  const double h = size.height();
  const auto outline = [&](double angle) {
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    if (box.shapeType == 2)
      return QPointF(centre.x() + ux * w / 2, centre.y() + uy * h / 2);
    return rectangleEnd(centre, w, h, angle < 0 ? angle + 2 * cPi : angle, ux, uy, 1.0);
  };
  const auto direction = [](double angle) { return QPointF(std::cos(angle), std::sin(angle)); };
  // Scene y grows downwards: straight up is -pi/2.
  const double up = -cPi / 2;
  const double spread = std::min(cLoopSpread + mLane * cLoopSpreadStep, cLoopMaxSpread);
  const double reach = cLoopReach + mLane * cLoopReachStep;
  mSourcePoint = outline(up - spread);
  mTargetPoint = outline(up + spread);
  mLoopControl1 = mSourcePoint + reach * direction(up - spread - cLoopOpening);
  mLoopControl2 = mTargetPoint + reach * direction(up + spread + cLoopOpening);

  // The label sits on the top of the loop, centred, unless a node, an arrow head, another edge or
  // its label lies there (a node above, an edge coming in at the node's top): then the nearest
  // place around that meets none of them nor the loop itself, as a straight edge's label keeps
  // clear; failing that, the top.
  const QPointF top = (mSourcePoint + 3 * mLoopControl1 + 3 * mLoopControl2 + mTargetPoint) / 8;
  const QRect measured = QFontMetrics(mParams.labelFont).boundingRect(mParams.label);
  const double labelWidth = measured.width();
  const double labelHeight = measured.height();
  const auto rectAt = [&](const QPointF& position) {
    return QRectF(position.x() - 3, position.y() - 3, labelWidth + 3, labelHeight + 3);
  };
  // Above the line as it is drawn, selected or not, by the room kept around it.
  const double above = std::max(mParams.width, mParams.selectedWidth) / 2 + cLabelClearance + 1;
  const QPointF onTop(top.x() - labelWidth / 2.0, top.y() - labelHeight - above);
  mLabelPosition = onTop;
  mLabelRect = rectAt(onTop);
  if (!mParams.label.isEmpty()) {
    const QPainterPath loop = drawnPath();
    bool avoidLabels = true;
    const auto clear = [&](const QRectF& rect) {
      return !coversNode(rect, true) && !meetsDrawnNode(rect) && !meetsArrowHead(rect) && !meetsLine(loop, rect) &&
             !meetsOtherEdge(rect) && !(avoidLabels && meetsOtherLabel(rect));
    };
    const double searchReach = std::max(w, h) + 2 * std::max(labelWidth, labelHeight) + cLoopReach;
    const auto find = [&]() {
      if (clear(mLabelRect))
        return true;
      for (double distance = cLabelStandOffStep; distance <= searchReach; distance += cLabelStandOffStep)
        // Up first, then turning to either side in steps, down last.
        for (int step = 0; step <= 6; ++step)
          for (const double side : {-1.0, 1.0}) {
            if (side > 0 && (step == 0 || step == 6))
              continue;
            const double angle = up + side * step * cPi / 6;
            const QPointF position = onTop + distance * direction(angle);
            const QRectF rect = rectAt(position);
            if (clear(rect)) {
              mLabelPosition = position;
              mLabelRect = rect;
              return true;
            }
          }
      return false;
    };
    if (!find()) {
      avoidLabels = false;
      if (!find()) {
        mLabelPosition = onTop;
        mLabelRect = rectAt(onTop);
      }
    }
  }
  refreshSelectionPolygon();
}

bool OvQGraphEdge::meetsLine(const QPainterPath& line, const QRectF& rect) const
{
  QPainterPathStroker stroker;
  stroker.setWidth(std::max(mParams.width, mParams.selectedWidth) + 2 * cLabelClearance);
  return stroker.createStroke(line).intersects(rect);
}

bool OvQGraphEdge::meetsOtherEdge(const QRectF& rect) const
{
  const QGraphicsScene* graph = scene();
  if (graph == nullptr)
    return false;
  for (QGraphicsItem* item : graph->items(rect, Qt::IntersectsItemBoundingRect)) {
    const auto* edge = dynamic_cast<const OvQGraphEdge*>(item);
    if (edge == nullptr || edge == this || edge->mSourcePoint == edge->mTargetPoint)
      continue;
    if (edge->meetsLine(edge->drawnPath(), rect) || edge->meetsArrowHead(rect))
      return true;
  }
  return false;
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

QPainterPath OvQGraphEdge::getDrawnPath() const
{
  return mSourcePoint == mTargetPoint ? QPainterPath() : drawnPath();
}

QList<QPolygonF> OvQGraphEdge::arrowHeads(double size) const
{
  QList<QPolygonF> heads;
  // The way the line runs at each end: along it, or, for a loop, along its curve.
  const QPointF d = mTargetPoint - mSourcePoint;
  if (std::hypot(d.x(), d.y()) == 0.0)
    return heads;
  const auto angleOf = [](const QPointF& along) {
    const double length = std::hypot(along.x(), along.y());
    double angle = length == 0.0 ? 0.0 : std::acos(std::clamp(along.x() / length, -1.0, 1.0));
    if (along.y() >= 0)
      angle = 2 * cPi - angle;
    return angle;
  };
  const double sourceAngle = angleOf(isLoop() ? mLoopControl1 - mSourcePoint : d);
  const double targetAngle = angleOf(isLoop() ? mTargetPoint - mLoopControl2 : d);
  if (mParams.sourceArrow) {
    const double a = sourceAngle;
    const QPointF s = mSourcePoint;
    heads.append(QPolygonF({s, s + size * QPointF(std::sin(a + cPi / 3), std::cos(a + cPi / 3)),
                            s + size * QPointF(std::sin(a + cPi - cPi / 3), std::cos(a + cPi - cPi / 3))}));
  }
  if (mParams.targetArrow) {
    const double a = targetAngle;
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
  if (isLoop()) {
    rect = rect.united(drawnPath().boundingRect().adjusted(-margin(), -margin(), margin(), margin()));
  } else if (mParams.curved) {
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
  if (isLoop()) {
    path.cubicTo(mLoopControl1, mLoopControl2, mTargetPoint);
    return path;
  }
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

  if (!mParams.curved && !isLoop()) {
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
