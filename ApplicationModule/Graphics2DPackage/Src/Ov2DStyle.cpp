#include "Graphics2DPackage/Ov2DStyle.h"

#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DUtil.h"
#include "QtIntegration/OvQtConversions.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace OvGraphics;

namespace OvApplication {

namespace {

const char* const cDashPatternName = "StrokeCustomDashPattern";

QVector<qreal> dashes(std::initializer_list<qreal> values)
{
  return QVector<qreal>(values);
}

} // namespace

Ov2DStyle::Ov2DStyle() = default;

Ov2DStyle::Ov2DStyle(const Ov2DStyle& other)
  : OvObject(other)
{
  copySettings(other);
}

Ov2DStyle::~Ov2DStyle()
{
  // A style ended by other code than its node (a script holding it, say) is let go of by the
  // node, which is left without style as one that never had any: it no longer refers to the
  // ended style, and its item keeps what it was last given.
  if (mOwner != nullptr && mOwner->mStyle.get() == this)
    (void)mOwner->mStyle.release();
}

Ov2DStyle& Ov2DStyle::operator=(const Ov2DStyle& other)
{
  if (this == &other)
    return *this;
  OvObject::operator=(other);
  copySettings(other);
  // The owner that holds this style stays its owner, and learns of the new settings.
  if (mModified && mOwner != nullptr)
    Ov2DNode::nodeModified(mOwner);
  return *this;
}

void Ov2DStyle::copySettings(const Ov2DStyle& other)
{
  mStrokeConstantWidth = other.mStrokeConstantWidth;
  mStrokeMode = other.mStrokeMode;
  mStrokeCustomDashPattern = other.mStrokeCustomDashPattern;
  mStrokeDashOffset = other.mStrokeDashOffset;
  mStrokeJoin = other.mStrokeJoin;
  mStrokeCap = other.mStrokeCap;
  mStrokeColor = other.mStrokeColor;
  mStrokeWidth = other.mStrokeWidth;
  mStrokeMiterLimit = other.mStrokeMiterLimit;
  mFillMode = other.mFillMode;
  mFillRule = other.mFillRule;
  mFillColor = other.mFillColor;
  mFontFamily = other.mFontFamily;
  mFontStyleHint = other.mFontStyleHint;
  mFontSize = other.mFontSize;
  mFontWeight = other.mFontWeight;
  mFontStyle = other.mFontStyle;
  mTextAnchor = other.mTextAnchor;
  mTextVerticalAnchor = other.mTextVerticalAnchor;
  mModified = other.mModified;
}

Ov2DStyle* Ov2DStyle::create()
{
  return new Ov2DStyle;
}

Ov2DStyle* Ov2DStyle::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DStyle*>(object);
}

Ov2DStyle* Ov2DStyle::clone() const
{
  Ov2DStyle* copy = new Ov2DStyle(*this);
  copy->mModified = true;
  return copy;
}

OvFoundation::OvObject* Ov2DStyle::factory()
{
  return create();
}

void Ov2DStyle::modified(bool isModified)
{
  mModified = isModified;
  // The list holds a node at most once, so the owner is entered whatever it was before.
  if (isModified && mOwner != nullptr)
    Ov2DNode::nodeModified(mOwner);
}

void Ov2DStyle::setStrokeConstantWidth(bool constant)
{
  if (constant == mStrokeConstantWidth)
    return;
  mStrokeConstantWidth = constant;
  modified(true);
}

void Ov2DStyle::setStrokeMode(OvStrokeMode mode)
{
  mStrokeMode = mode;
  modified(true);
}

void Ov2DStyle::setStrokeCustomDashPattern(const std::vector<double>& pattern)
{
  mStrokeCustomDashPattern = pattern;
  modified(true);
}

double Ov2DStyle::getDashElement(unsigned index) const
{
  return index < mStrokeCustomDashPattern.size() ? mStrokeCustomDashPattern[index] : 0.0;
}

void Ov2DStyle::setDashElement(double value, unsigned index)
{
  if (index >= mStrokeCustomDashPattern.size())
    return;
  mStrokeCustomDashPattern[index] = value;
  modified(true);
}

void Ov2DStyle::insertDashElement(double value, unsigned index)
{
  if (index >= mStrokeCustomDashPattern.size())
    mStrokeCustomDashPattern.push_back(value);
  else
    mStrokeCustomDashPattern.insert(mStrokeCustomDashPattern.begin() + index, value);
  modified(true);
  modifiedSignal(this, OvFoundation::eAttributeValueAdded, cDashPatternName, index);
}

void Ov2DStyle::removeDashElement(unsigned index, bool)
{
  if (index < mStrokeCustomDashPattern.size())
    mStrokeCustomDashPattern.erase(mStrokeCustomDashPattern.begin() + index);
  modified(true);
  modifiedSignal(this, OvFoundation::eAttributeValueRemoved, cDashPatternName, index);
}

void Ov2DStyle::setStrokeDashOffset(double offset)
{
  mStrokeDashOffset = offset;
  modified(true);
}

void Ov2DStyle::setStrokeJoin(OvStrokeJoin join)
{
  mStrokeJoin = join;
  modified(true);
}

void Ov2DStyle::setStrokeCap(OvStrokeCap cap)
{
  mStrokeCap = cap;
  modified(true);
}

void Ov2DStyle::setStrokeColor(const OvFoundation::OvColor& color)
{
  mStrokeColor = color;
  modified(true);
}

void Ov2DStyle::setStrokeWidth(double width)
{
  mStrokeWidth = width;
  modified(true);
}

void Ov2DStyle::setStrokeMiterLimit(double limit)
{
  mStrokeMiterLimit = limit;
  modified(true);
}

void Ov2DStyle::setFillMode(OvFillMode mode)
{
  mFillMode = mode;
  modified(true);
}

void Ov2DStyle::setFillRule(OvFillRule rule)
{
  mFillRule = rule;
  modified(true);
}

void Ov2DStyle::setFillColor(const OvFoundation::OvColor& color)
{
  mFillColor = color;
  modified(true);
}

namespace {

// True when the lower-case ASCII word occurs in the text, ASCII letters compared in any case.
bool containsIgnoringCase(const std::string& text, const char* word)
{
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const std::string::const_iterator found = std::search(text.begin(), text.end(), word, word + std::strlen(word),
                                                        [&lower](char a, char b) { return lower(a) == b; });
  return found != text.end();
}

} // namespace

void Ov2DStyle::setFontFamily(const std::string& family)
{
  mFontFamily = family;
  // The generic family names anywhere in the text, in any case. The text is Latin-1, where
  // only ASCII letters fold to those of the names, so bytes are compared.
  if (containsIgnoringCase(family, "sans-serif"))
    mFontStyleHint = QFont::SansSerif;
  else if (containsIgnoringCase(family, "cursive") || containsIgnoringCase(family, "fantasy"))
    mFontStyleHint = QFont::Decorative;
  else if (containsIgnoringCase(family, "monospace"))
    mFontStyleHint = QFont::TypeWriter;
  else
    mFontStyleHint = QFont::Serif;
  modified(true);
}

void Ov2DStyle::setFontSize(double size)
{
  mFontSize = size;
  modified(true);
}

void Ov2DStyle::setFontWeight(int weight)
{
  mFontWeight = weight;
  modified(true);
}

void Ov2DStyle::setFontStyle(OvFontStyle style)
{
  mFontStyle = style;
  modified(true);
}

void Ov2DStyle::setTextAnchor(OvTextAnchor anchor)
{
  mTextAnchor = anchor;
  modified(true);
}

void Ov2DStyle::setTextVerticalAnchor(OvTextVerticalAnchor anchor)
{
  mTextVerticalAnchor = anchor;
  modified(true);
}

void Ov2DStyle::configureLineStyle(QPen* pen) const
{
  pen->setColor(Ov2DUtil::OvColorToQColor(mStrokeColor));
  pen->setWidthF(mStrokeWidth);
  pen->setMiterLimit(mStrokeMiterLimit);
  pen->setCosmetic(mStrokeConstantWidth);
  switch (mStrokeMode) {
  case eSolidLine:
    pen->setStyle(Qt::SolidLine);
    break;
  case eDashLine:
    pen->setDashPattern(dashes({8, 8}));
    break;
  case eDotLine:
    pen->setDashPattern(dashes({1, 7}));
    break;
  case eDashDotLine:
    pen->setDashPattern(dashes({7, 4, 1, 4}));
    break;
  case eDashDotDotLine:
    pen->setDashPattern(dashes({5, 3, 1, 3, 1, 3}));
    break;
  case eCustomDashLine: {
    QVector<qreal> pattern;
    pattern.reserve(int(mStrokeCustomDashPattern.size()) + 1);
    for (double value : mStrokeCustomDashPattern)
      pattern.append(value);
    if (pattern.size() % 2 != 0)
      pattern.append(0.0);
    pen->setDashPattern(pattern);
    // An empty pattern leaves Qt's style untouched; the custom style is asked for anyway.
    pen->setStyle(Qt::CustomDashLine);
    break;
  }
  default:
    pen->setStyle(Qt::NoPen);
    break;
  }
  // A width that is not a number draws no stroke: Qt takes it as it is (it refuses only
  // negative and huge widths), draws a solid line of that width as nothing, and never finishes
  // dashing one, neither to paint it nor to find the shape a pick tests.
  if (std::isnan(mStrokeWidth))
    pen->setStyle(Qt::NoPen);
  pen->setDashOffset(mStrokeDashOffset);
  switch (mStrokeJoin) {
  case eMiterJoin:
    pen->setJoinStyle(Qt::MiterJoin);
    break;
  case eBevelJoin:
    pen->setJoinStyle(Qt::BevelJoin);
    break;
  case eRoundJoin:
    pen->setJoinStyle(Qt::RoundJoin);
    break;
  case eSvgMiterJoin:
    pen->setJoinStyle(Qt::SvgMiterJoin);
    break;
  default:
    break;
  }
  switch (mStrokeCap) {
  case eFlatCap:
    pen->setCapStyle(Qt::FlatCap);
    break;
  case eSquareCap:
    pen->setCapStyle(Qt::SquareCap);
    break;
  case eRoundCap:
    pen->setCapStyle(Qt::RoundCap);
    break;
  default:
    break;
  }
}

void Ov2DStyle::configureShapeStyle(QPen* pen, QBrush* brush) const
{
  brush->setColor(Ov2DUtil::OvColorToQColor(mFillColor));
  if (mFillMode >= eSolidPattern && mFillMode <= eDiagCrossPattern)
    brush->setStyle(static_cast<Qt::BrushStyle>(mFillMode));
  else
    brush->setStyle(Qt::NoBrush);
  configureLineStyle(pen);
}

void Ov2DStyle::configureTextStyle(QPen* pen, QBrush* brush, QFont* font) const
{
  configureShapeStyle(pen, brush);
  font->setFamily(OvApplication::toQString(mFontFamily, 0));
  font->setStyleHint(static_cast<QFont::StyleHint>(mFontStyleHint), QFont::PreferDefault);
  font->setPointSizeF(mFontSize);
  font->setWeight(mFontWeight);
  font->setStyle(static_cast<QFont::Style>(mFontStyle));
}

} // namespace OvApplication
