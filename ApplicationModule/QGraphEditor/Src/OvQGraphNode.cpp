#include "QGraphEditor/OvQGraphNode.h"

#include "QGraphEditor/OvQGraph.h"

#include <QFontMetrics>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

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

// Drawings of box shapes (shadow, outline and body, without the text), shared by every node that
// draws the same shapes into its cached drawing: a graph's nodes mostly look alike, and the
// antialiased shapes cost far more than the copy. Bounded; GUI thread only.
class ShapeDrawings
{
public:
  // The drawing of the shapes of `params` for the given state and hints, with the box's
  // top-left corner at `origin` in the image.
  const QImage& drawing(const OvQGraphNode::ShapeParams& params, const QSize& size, bool selected,
                        QPainter::RenderHints hints, QPoint& origin)
  {
    const QByteArray key = keyOf(params, size, selected, hints);
    auto found = mDrawings.constFind(key);
    if (found == mDrawings.constEnd()) {
      if (mDrawings.size() >= cMaxDrawings)
        mDrawings.clear();
      found = mDrawings.insert(key, draw(params, size, selected, hints));
    }
    origin = QPoint(margin(params), margin(params));
    return *found;
  }

private:
  static constexpr int cMaxDrawings = 64;

  // Room on every side of the box for the shadow, the outline and its antialiasing.
  static int margin(const OvQGraphNode::ShapeParams& params)
  {
    const double outline = std::max(params.borderWidth, params.selectedBorderWidth);
    return std::abs(int(params.shadowSize)) + int(std::ceil(std::max(0.0, outline))) + 2;
  }

  static QByteArray keyOf(const OvQGraphNode::ShapeParams& params, const QSize& size, bool selected,
                          QPainter::RenderHints hints)
  {
    QByteArray key;
    const auto add = [&key](qint64 value) { key += QByteArray::number(value) + ','; };
    const auto addReal = [&key](double value) { key += QByteArray::number(value, 'g', 17) + ','; };
    const auto addColour = [&add](const QColor& colour) {
      add(colour.isValid() ? 1 : 0);
      add(qint64(colour.rgba64()));
    };
    add(size.width());
    add(size.height());
    add(params.shapeType);
    addReal(params.xRadius);
    addReal(params.yRadius);
    add(params.shadowType);
    add(params.shadowSize);
    add(params.shadowOnlyWhenSelected);
    add(selected);
    add(int(hints));
    addColour(selected ? params.selectedShadowColor : params.shadowColor);
    addColour(selected ? params.selectedFillColor : params.fillColor);
    addColour(selected ? params.selectedBorderColor : params.borderColor);
    addReal(selected ? params.selectedBorderWidth : params.borderWidth);
    return key;
  }

  static QImage draw(const OvQGraphNode::ShapeParams& params, const QSize& size, bool selected,
                     QPainter::RenderHints hints)
  {
    const int m = margin(params);
    QImage image(size.width() + 2 * m, size.height() + 2 * m, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(hints);
    params.paintShapes(&painter, QPointF(m, m), size, selected);
    return image;
  }

  QHash<QByteArray, QImage> mDrawings;
};

// The longest side of a box whose shapes are shared.
constexpr int cMaxSharedSide = 1024;

ShapeDrawings& shapeDrawings()
{
  static ShapeDrawings drawings;
  return drawings;
}

// Whether the shapes of a box at `topLeft` may be copied from a shared drawing: the painter
// draws into a pixmap (a node's cached drawing, transparent where it draws), in whole device
// pixels, as itself. Everywhere else the shapes are drawn.
bool copiesSharedShapes(const QPainter* painter, const QPointF& topLeft, const QSize& size)
{
  // Larger boxes are rare and would hold much memory.
  if (size.width() > cMaxSharedSide || size.height() > cMaxSharedSide)
    return false;
  const QPaintDevice* device = painter->device();
  if (device == nullptr || device->devType() != QInternal::Pixmap || device->devicePixelRatioF() != 1.0)
    return false;
  if (painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() != 1.0)
    return false;
  const QTransform transform = painter->deviceTransform();
  if (transform.type() > QTransform::TxTranslate)
    return false;
  const auto whole = [](const QPointF& point) {
    return point.x() == std::floor(point.x()) && point.y() == std::floor(point.y());
  };
  return whole(topLeft) && whole(transform.map(topLeft));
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
  if (!fitToText || text.isEmpty() || text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).isEmpty())
    return QSize(width, height);
  // The text as paint() lays it out: in a rectangle half the margin narrower and lower than
  // the box, broken at the rectangle's width when the flags wrap it. Its block must lie inside
  // the box less the margin: for an ellipse, inside the curve, whose width at a height of
  // b of its height h is w * sqrt(1 - (b / h)^2). A word wider than the box widens it.
  const QFontMetrics metrics(font);
  const int flags = textFlags & (Qt::TextWordWrap | Qt::TextExpandTabs | Qt::TextShowMnemonic);
  int32_t w = width;
  int32_t h = height;
  for (int pass = 0; pass < 8; ++pass) {
    const int room = std::max(1, w - textMargin / 2);
    const QRect block = metrics.boundingRect(QRect(0, 0, room, 1 << 20), flags, text);
    // Glyphs may reach past their advance: the widest line's own bounding box counts too.
    int blockWidth = block.width();
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      if (metrics.horizontalAdvance(line) <= room)
        blockWidth = std::max(blockWidth, metrics.boundingRect(line).width());
    int32_t neededWidth = blockWidth + textMargin;
    int32_t neededHeight = block.height() + textMargin;
    if (shapeType == 2) {
      // At most 1/sqrt(2) of the height taken by text, then the width that holds its block.
      neededHeight = std::max(neededHeight, int32_t(std::ceil(block.height() * std::sqrt(2.0))) + textMargin);
      const double share = double(block.height()) / double(std::max(h, neededHeight) - textMargin);
      neededWidth = int32_t(std::ceil(blockWidth / std::sqrt(std::max(0.05, 1.0 - share * share)))) + textMargin;
    }
    if (neededWidth <= w && neededHeight <= h)
      break;
    w = std::max(w, neededWidth);
    h = std::max(h, neededHeight);
  }
  return QSize(w, h);
}

void OvQGraphNode::ShapeParams::paint(QPainter* painter, QPointF topLeft, bool selected) const
{
  const QSize s = size();
  const double x = topLeft.x();
  const double y = topLeft.y();
  const int w = s.width();
  const int h = s.height();
  if (copiesSharedShapes(painter, topLeft, s)) {
    QPoint origin;
    const QImage& shapes = shapeDrawings().drawing(*this, s, selected, painter->renderHints(), origin);
    painter->drawImage(topLeft - QPointF(origin), shapes);
  } else {
    paintShapes(painter, topLeft, s, selected);
  }

  painter->save();
  const int m = textMargin / 2;
  // Laid out without hinting, the text keeps the width size() measured at any zoom of the view
  // (hinted glyphs of a small size are relatively wider), and nothing of it is clipped.
  QFont drawn = font;
  drawn.setHintingPreference(QFont::PreferNoHinting);
  painter->setFont(drawn);
  painter->setPen(selected ? selectedTextColor : textColor);
  painter->drawText(QRectF(x + m, y + m, w - m, h - m), textFlags | Qt::TextDontClip, text);
  painter->restore();
}

void OvQGraphNode::ShapeParams::paintShapes(QPainter* painter, QPointF topLeft, const QSize& s, bool selected) const
{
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
  painter->restore();
}

OvQGraphNode::OvQGraphNode()
  : mTooltipVisible(false)
  , mRaisedForTooltip(false)
  , mZValueBeforeTooltip(0.0)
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

QRectF OvQGraphNode::shownSceneRect() const
{
  const QSize size = mParams.shapeParams.size();
  QRectF rect = marginRect(mParams.shapeParams, QPointF(-size.width() / 2.0, -size.height() / 2.0));
  if (mParams.hasTooltip && mTooltipVisible)
    rect = rect.united(marginRect(mParams.tooltipParams, mTooltipPosition));
  return mapRectToScene(rect);
}

QRectF OvQGraphNode::boxSceneRect() const
{
  const QSizeF size = mParams.shapeParams.size();
  return QRectF(scenePos() - QPointF(size.width(), size.height()) / 2, size);
}

QPainterPath OvQGraphNode::shape() const
{
  // The box as it is drawn. Of the bounding rectangle's size, centred on the node, the shape
  // took in the room the hover label keeps beside and below the box, shown or not: a click on
  // empty space there, or on a node lying under it, chose this node (and a Delete removed it).
  const QSize size = mParams.shapeParams.size();
  QPainterPath path;
  addShape(path, mParams.shapeParams.shapeType,
           QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height()), mParams.shapeParams.xRadius,
           mParams.shapeParams.yRadius);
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
  // The label shows whole: where it would reach past the edge of the view under the pointer,
  // it moves back inside (to the left of or above the pointer).
  if (scene() != nullptr)
    for (QGraphicsView* view : scene()->views()) {
      const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
      const QPointF pointer = mapToScene(mTooltipPosition);
      if (!shown.contains(pointer))
        continue;
      const QSizeF label = mParams.tooltipParams.size();
      const double margin = mParams.tooltipParams.shadowSize + 3;
      QPointF topLeft = pointer;
      if (topLeft.x() + label.width() + margin > shown.right())
        topLeft.setX(std::max(shown.left() + margin, shown.right() - margin - label.width()));
      if (topLeft.y() + label.height() + margin > shown.bottom())
        topLeft.setY(std::max(shown.top() + margin, shown.bottom() - margin - label.height()));
      if (topLeft != pointer) {
        prepareGeometryChange();
        mTooltipPosition = mapFromScene(topLeft);
      }
      break;
    }
  mTooltipVisible = true;
  raiseForTooltip();
  disconnect(&mTooltipTimer, &QTimer::timeout, this, &OvQGraphNode::tooltipTimerTimeout);
  update();
}

void OvQGraphNode::raiseForTooltip()
{
  // The label is painted with the node: a node that lies above this one, below or beside it,
  // covered the label.
  if (mRaisedForTooltip || scene() == nullptr)
    return;
  qreal top = zValue();
  bool covered = false;
  for (const QGraphicsItem* item : scene()->items())
    if (item != this && item->zValue() >= top) {
      top = item->zValue();
      covered = true;
    }
  mZValueBeforeTooltip = zValue();
  mRaisedForTooltip = true;
  if (covered)
    setZValue(top + 1.0);
}

void OvQGraphNode::lowerAfterTooltip()
{
  if (!mRaisedForTooltip)
    return;
  mRaisedForTooltip = false;
  setZValue(mZValueBeforeTooltip);
}

void OvQGraphNode::hideTooltip()
{
  mTooltipVisible = false;
  lowerAfterTooltip();
  disconnect(&mTooltipTimer, &QTimer::timeout, this, &OvQGraphNode::tooltipTimerTimeout);
  mTooltipTimer.stop();
}

void OvQGraphNode::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
  mTooltipVisible = false;
  lowerAfterTooltip();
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
