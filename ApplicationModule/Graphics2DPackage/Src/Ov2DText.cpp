#include "Graphics2DPackage/Ov2DText.h"

#include "ObjectPackage/OvType.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

using namespace OvGraphics;

namespace OvApplication {

Ov2DText::Ov2DText()
  : Ov2DNode(new QGraphicsSimpleTextItem())
{
}

Ov2DText::Ov2DText(const Ov2DText& other)
  : Ov2DNode(other, new QGraphicsSimpleTextItem())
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

void Ov2DText::handleWhiteSpaces()
{
  QString text = QString::fromLatin1(mText.data(), static_cast<int>(mText.size()));
  switch (mWhiteSpaceHandling) {
  case eDefault:
    text.remove(QStringLiteral("\r\n"));
    text.remove(QRegularExpression(QStringLiteral("[\r\n]")));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    break;
  case ePreserve:
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QRegularExpression(QStringLiteral("[\r\n]")), QStringLiteral(" "));
    break;
  default:
    break;
  }
  mHandledText = text.toLatin1().toStdString();
}

void Ov2DText::updateQGraphicsItemGeometry() const
{
  QGraphicsSimpleTextItem* item = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  item->setText(QString::fromLatin1(mHandledText.data(), static_cast<int>(mHandledText.size())));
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
  const QSizeF oldSize = item->boundingRect().size();
  item->setFont(font);
  item->setPen(pen);
  item->setBrush(brush);
  // A new font or outline width changes the text's size, which the anchors depend on: the
  // box is placed again so that the anchor point stays where the anchors say.
  bool moved = item->boundingRect().size() != oldSize;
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
  const QRectF bound = item->boundingRect();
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
