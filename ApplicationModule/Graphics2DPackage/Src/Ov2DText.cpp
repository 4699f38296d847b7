#include "Graphics2DPackage/Ov2DText.h"

#include "ObjectPackage/OvType.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <cmath>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// The text item whose bound also holds the outline its pen draws round the glyphs: Qt's own
// bound is the text's box alone, so an outline reached past it, where it was neither picked,
// nor counted in the node's bound, nor repainted when the item moved.
class OvOutlinedTextItem : public QGraphicsSimpleTextItem
{
public:
  QRectF boundingRect() const override
  {
    const QRectF box = QGraphicsSimpleTextItem::boundingRect();
    const qreal margin = outlineMargin(pen());
    return box.isNull() || margin == 0.0 ? box : box.adjusted(-margin, -margin, margin, margin);
  }

  // Qt's shape and point test read the text's box directly; they take the outline too.
  QPainterPath shape() const override
  {
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
  }

  // A point or path that is not a finite number (an item whose transform is not one maps
  // every point so) meets no text: a rectangle's own test would take it as inside.
  bool contains(const QPointF& point) const override
  {
    return std::isfinite(point.x()) && std::isfinite(point.y()) && boundingRect().contains(point);
  }
  bool collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode mode) const override
  {
    const QRectF extent = path.controlPointRect();
    if (!std::isfinite(extent.left()) || !std::isfinite(extent.top()) || !std::isfinite(extent.right()) ||
        !std::isfinite(extent.bottom()))
      return false;
    return QGraphicsSimpleTextItem::collidesWithPath(path, mode);
  }

  // Sets the pen, announcing the change of the bound it makes.
  void setOutline(const QPen& outline)
  {
    if (outlineMargin(outline) != outlineMargin(pen()))
      prepareGeometryChange();
    setPen(outline);
  }

private:
  // How far the pen's stroke reaches past the glyphs: half its width (a cosmetic or zero-width
  // pen taken as at least one unit wide), times the miter limit for mitred joins. Qt draws an
  // outline whose width is not a finite number as a hairline or not at all, and one whose
  // miter limit is not finite no further than with its default limit of 2: the bound stays
  // finite, or Qt's index would lose the item and every item near it.
  static qreal outlineMargin(const QPen& outline)
  {
    if (outline.style() == Qt::NoPen)
      return 0.0;
    const qreal width = std::isfinite(outline.widthF()) ? outline.widthF() : 1.0;
    qreal margin = std::max<qreal>(width, 1.0) / 2.0;
    if (outline.joinStyle() == Qt::MiterJoin || outline.joinStyle() == Qt::SvgMiterJoin)
      margin *= std::isfinite(outline.miterLimit()) ? std::max<qreal>(outline.miterLimit(), 1.0) : 2.0;
    // Antialiased edges reach a pixel further.
    return margin + 1.0;
  }
};

// The text's own box, on which the anchors act whatever the outline.
QRectF textBox(const QGraphicsSimpleTextItem* item)
{
  return item->QGraphicsSimpleTextItem::boundingRect();
}

} // namespace

Ov2DText::Ov2DText()
  : Ov2DNode(new OvOutlinedTextItem())
{
}

Ov2DText::Ov2DText(const Ov2DText& other)
  : Ov2DNode(other, new OvOutlinedTextItem())
  , mX(other.mX)
  , mY(other.mY)
  , mText(other.mText)
  , mWhiteSpaceHandling(other.mWhiteSpaceHandling)
  , mHandledText(other.mHandledText)
  , mAppliedTextAnchor(other.mAppliedTextAnchor)
  , mAppliedVerticalAnchor(other.mAppliedVerticalAnchor)
{
}

Ov2DText* Ov2DText::create()
{
  return new Ov2DText;
}

Ov2DText* Ov2DText::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DText*>(object);
}

Ov2DNode* Ov2DText::clone() const
{
  return new Ov2DText(*this);
}

Ov2DText& Ov2DText::operator=(const Ov2DText& other)
{
  Ov2DNode::operator=(other);
  mX = other.mX;
  mY = other.mY;
  mText = other.mText;
  mWhiteSpaceHandling = other.mWhiteSpaceHandling;
  mHandledText = other.mHandledText;
  mAppliedTextAnchor = other.mAppliedTextAnchor;
  mAppliedVerticalAnchor = other.mAppliedVerticalAnchor;
  return *this;
}

void Ov2DText::setText(const std::string& text)
{
  if (text == mText)
    return;
  mText = text;
  handleWhiteSpaces();
  geometryModified();
}

void Ov2DText::setWhiteSpaceHandling(OvWhiteSpaceHandling handling)
{
  if (handling == mWhiteSpaceHandling)
    return;
  mWhiteSpaceHandling = handling;
  handleWhiteSpaces();
  geometryModified();
}

void Ov2DText::setX(double x)
{
  mX = x;
  positionModified();
}

void Ov2DText::setY(double y)
{
  mY = y;
  positionModified();
}

// The handling works on the bytes: line breaks, tabs and blanks are single ASCII bytes, which
// never occur inside a multi-byte UTF-8 character, so a UTF-8 text keeps every other character
// as it was set, and a Latin-1 text keeps its bytes.
void Ov2DText::handleWhiteSpaces()
{
  std::string text;
  text.reserve(mText.size());
  switch (mWhiteSpaceHandling) {
  case eDefault: {
    bool blank = false;
    for (const char c : mText) {
      if (c == '\r' || c == '\n')
        continue;
      if (c == ' ' || c == '\t') {
        blank = !text.empty();
        continue;
      }
      if (blank)
        text += ' ';
      blank = false;
      text += c;
    }
    break;
  }
  case ePreserve:
    for (size_t i = 0; i < mText.size(); ++i) {
      if (mText[i] == '\r' && i + 1 < mText.size() && mText[i + 1] == '\n')
        ++i;
      text += mText[i] == '\r' || mText[i] == '\n' ? ' ' : mText[i];
    }
    break;
  default:
    text = mText;
    break;
  }
  mHandledText = text;
}

namespace {

// The text shown for the handled bytes: UTF-8, the encoding of the engine's texts; bytes that
// are not UTF-8 are a text of the older Latin-1 form and are read as such.
QString shownText(const std::string& bytes)
{
  QTextCodec* utf8 = QTextCodec::codecForMib(106);
  if (utf8 != nullptr) {
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull | QTextCodec::IgnoreHeader);
    const QString text = utf8->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
      return text;
  }
  return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

void Ov2DText::updateQGraphicsItemGeometry() const
{
  QGraphicsSimpleTextItem* item = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  item->setText(shownText(mHandledText));
  // The anchoring depends on the new text's size.
  updateQGraphicsItemPosition();
}

void Ov2DText::updateQGraphicsItemStyle() const
{
  QGraphicsSimpleTextItem* item = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(getQGraphicsItem());
  const Ov2DStyle* style = getStyle();
  if (item == nullptr || style == nullptr)
    return;
  QPen pen;
  QBrush brush;
  QFont font;
  style->configureTextStyle(&pen, &brush, &font);
  const QSizeF oldSize = textBox(item).size();
  item->setFont(font);
  if (OvOutlinedTextItem* outlined = dynamic_cast<OvOutlinedTextItem*>(item))
    outlined->setOutline(pen);
  else
    item->setPen(pen);
  item->setBrush(brush);
  // A new font or outline width changes the text's size, which the anchors depend on: the
  // box is placed again so that the anchor point stays where the anchors say.
  bool moved = textBox(item).size() != oldSize;
  if (mAppliedTextAnchor != style->getTextAnchor()) {
    mAppliedTextAnchor = style->getTextAnchor();
    moved = true;
  }
  if (mAppliedVerticalAnchor != style->getTextVerticalAnchor()) {
    mAppliedVerticalAnchor = style->getTextVerticalAnchor();
    moved = true;
  }
  if (moved)
    updateQGraphicsItemPosition();
}

void Ov2DText::updateQGraphicsItemPosition() const
{
  QGraphicsSimpleTextItem* item = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  // The z value and visibility as every node writes them; the transform is the text's own.
  Ov2DNode::updateQGraphicsItemPosition();
  const QRectF bound = textBox(item);
  const double w = bound.width();
  const double h = bound.height();
  QTransform transform = getLocalTransform();
  transform.translate(mX, mY);
  if (mAppliedTextAnchor == Ov2DStyle::eMiddle)
    transform.translate(-0.5 * w, 0.0);
  else if (mAppliedTextAnchor == Ov2DStyle::eEnd)
    transform.translate(-w, 0.0);
  if (mAppliedVerticalAnchor == Ov2DStyle::eCenter)
    transform.translate(0.0, -0.5 * h);
  else if (mAppliedVerticalAnchor == Ov2DStyle::eLine)
    transform.translate(0.0, -0.815 * h);
  else if (mAppliedVerticalAnchor == Ov2DStyle::eBottom)
    transform.translate(0.0, -h);
  item->setTransform(getInitialTransform() * transform, false);
}

OvFoundation::OvObject* Ov2DText::factory()
{
  return create();
}

} // namespace OvApplication
