#include "QGraphEditor/OvQGraphNode.h"

#include "QGraphEditor/OvQGraph.h"

#include <QFontMetrics>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

using namespace OvApplication;

namespace {

void addShape(QPainterPath& path, int32_t shapeType, const QRectF& rect, double xRadius, double yRadius)
{
  switch (shapeType) {
  case 0:
    path.addRect(rect);
    break;
  case 1:
    path.addRoundedRect(rect, xRadius, yRadius, Qt::AbsoluteSize);
    break;
  case 2:
    path.addEllipse(rect);
    break;
  default:
    break;
  }
}

void drawShape(QPainter* painter, int32_t shapeType, const QRectF& rect, double xRadius, double yRadius)
{
  switch (shapeType) {
  case 0:
    painter->drawRect(rect);
    break;
  case 1:
    painter->drawRoundedRect(rect, xRadius, yRadius, Qt::AbsoluteSize);
    break;
  case 2:
    painter->drawEllipse(rect);
    break;
  default:
    break;
  }
}

// The box's rectangle grown by its shadow margin.
QRectF marginRect(const OvQGraphNode::ShapeParams& params, const QPointF& topLeft)
{
  const QSize size = params.size();
  const double e = params.shadowSize + 2;
  return QRectF(topLeft.x() - e, topLeft.y() - e, size.width() + 2 * e, size.height() + 2 * e);
}

} // namespace

OvQGraphNode::ShapeParams::ShapeParams()
  : fillColor(Qt::white)
  , selectedFillColor(Qt::white)
  , width(32)
  , height(32)
  , shapeType(2)
  , xRadius(1.0)
  , yRadius(1.0)
  , fitToText(false)
  , borderColor(Qt::black)
  , selectedBorderColor(Qt::black)
  , borderWidth(1.0)
  , selectedBorderWidth(2.0)
  , shadowType(1)
  , shadowColor(64, 64, 64, 128)
  , selectedShadowColor(64, 64, 64, 128)
  , shadowSize(3)
  , shadowOnlyWhenSelected(false)
  , textColor(Qt::black)
  , selectedTextColor(Qt::black)
  , font(QStringLiteral("MS Shell Dlg 2"), 13)
  , textMargin(10)
  , textFlags(Qt::AlignHCenter | Qt::AlignVCenter)
{
}

QSize OvQGraphNode::ShapeParams::size() const
{
  int32_t w = width;
  int32_t h = height;
  if (fitToText && !text.isEmpty()) {
    const QStringList pieces = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Text made of line breaks only has nothing to measure: the size stays as set.
    if (!pieces.isEmpty()) {
      const QString* longest = &pieces.first();
      for (const QString& piece : pieces)
        if (piece.size() > longest->size())
          longest = &piece;
      const QRect measured = QFontMetrics(font).boundingRect(*longest);
      const int lineCount = text.count(QLatin1Char('\n')) + 1;
      if (measured.width() > width)
        w = measured.width() + textMargin;
      if (measured.height() > height)
        h = lineCount * measured.height() + textMargin;
    }
  }
  return QSize(std::max(w, width), std::max(h, height));
}

void OvQGraphNode::ShapeParams::paint(QPainter* painter, QPointF topLeft, bool selected) const
{
  const QSize s = size();
  const double x = topLeft.x();
  const double y = topLeft.y();
  const int w = s.width();
  const int h = s.height();
  painter->save();

  if (shadowType != 0 && (selected || !shadowOnlyWhenSelected)) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(selected ? selectedShadowColor : shadowColor, Qt::SolidPattern));
    QRectF shadow(x, y, w, h);
    if (shadowType == 1)
      shadow = QRectF(x + shadowSize, y + shadowSize, w, h);
    else if (shadowType == 2)
      shadow = QRectF(x - shadowSize, y - shadowSize, w + 2 * shadowSize, h + 2 * shadowSize);
    drawShape(painter, shapeType, shadow, xRadius, yRadius);
  }

  const double outline = selected ? selectedBorderWidth : borderWidth;
  if (outline <= 0.0)
    painter->setPen(Qt::NoPen);
  else
    painter->setPen(QPen(QBrush(selected ? selectedBorderColor : borderColor), outline, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
  painter->setBrush(QBrush(selected ? selectedFillColor : fillColor, Qt::SolidPattern));
  drawShape(painter, shapeType, QRectF(QRect(int(x), int(y), w, h)), xRadius, yRadius);

  const int m = textMargin / 2;
  painter->setFont(font);
  painter->setPen(selected ? selectedTextColor : textColor);
  painter->drawText(QRectF(x + m, y + m, w - m, h - m), textFlags, text);
  painter->restore();
}

OvQGraphNode::OvQGraphNode()
  : mTooltipVisible(false)
{
  mTooltipTimer.setSingleShot(true);
  setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
  setCacheMode(DeviceCoordinateCache);
  setZValue(-1);
}

OvQGraphNode::~OvQGraphNode() = default;

OvQGraphNode::Params& OvQGraphNode::getParams()
{
  return mParams;
}

void OvQGraphNode::setup(const Params& params)
{
  mParams = params;
  setAcceptHoverEvents(mParams.hasTooltip);
  prepareGeometryChange();
}

void OvQGraphNode::refresh()
{
  setAcceptHoverEvents(mParams.hasTooltip);
  // Parameters changed in place may have changed the size.
  prepareGeometryChange();
  update();
  emit hasMoved(this);
}

const QVariant& OvQGraphNode::getData() const
{
  return mData;
}

void OvQGraphNode::setData(const QVariant& data)
{
  OvQGraph* graph = qobject_cast<OvQGraph*>(scene());
  if (graph != nullptr && graph->isListed(this)) {
    graph->unindexNode(this);
    mData = data;
    graph->indexNode(this);
  } else {
    mData = data;
  }
}

QRectF OvQGraphNode::boundingRect() const
{
  const QSize size = mParams.shapeParams.size();
  QRectF rect = marginRect(mParams.shapeParams, QPointF(-size.width() / 2.0, -size.height() / 2.0));
  if (mParams.hasTooltip)
    rect = rect.united(marginRect(mParams.tooltipParams, mTooltipPosition));
  return rect;
}

QPainterPath OvQGraphNode::shape() const
{
  const QRectF bounds = boundingRect();
  QPainterPath path;
  addShape(path, mParams.shapeParams.shapeType,
           QRectF(-bounds.width() / 2.0, -bounds.height() / 2.0, bounds.width(), bounds.height()),
           mParams.shapeParams.xRadius, mParams.shapeParams.yRadius);
  return path;
}

void OvQGraphNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
  const QSize size = mParams.shapeParams.size();
  mParams.shapeParams.paint(painter, QPointF(-size.width() / 2.0, -size.height() / 2.0), isSelected());
  if (mParams.hasTooltip && mTooltipVisible)
    mParams.tooltipParams.paint(painter, mTooltipPosition, false);
}

void OvQGraphNode::tooltipTimerTimeout()
{
  mTooltipVisible = true;
  disconnect(&mTooltipTimer, &QTimer::timeout, this, &OvQGraphNode::tooltipTimerTimeout);
  update();
}

void OvQGraphNode::hideTooltip()
{
  mTooltipVisible = false;
  disconnect(&mTooltipTimer, &QTimer::timeout, this, &OvQGraphNode::tooltipTimerTimeout);
  mTooltipTimer.stop();
}

void OvQGraphNode::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
  mTooltipVisible = false;
  connect(&mTooltipTimer, &QTimer::timeout, this, &OvQGraphNode::tooltipTimerTimeout, Qt::UniqueConnection);
  mTooltipTimer.stop();
  mTooltipTimer.start(int(mParams.tooltipDelay * 1000.0f));
  QGraphicsItem::hoverEnterEvent(event);
}

void OvQGraphNode::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
  if (mTooltipTimer.isActive() && mTooltipPosition != event->pos()) {
    // The label is part of the bounding rectangle.
    prepareGeometryChange();
    mTooltipPosition = event->pos();
  }
  QGraphicsItem::hoverMoveEvent(event);
}

void OvQGraphNode::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
  hideTooltip();
  update();
  QGraphicsItem::hoverLeaveEvent(event);
}

void OvQGraphNode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
  hideTooltip();
  update();
  QGraphicsItem::mousePressEvent(event);
}

void OvQGraphNode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
  update();
  QGraphicsItem::mouseReleaseEvent(event);
}

QVariant OvQGraphNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
  if (change == ItemPositionHasChanged)
    emit hasMoved(this);
  return QGraphicsItem::itemChange(change, value);
}
