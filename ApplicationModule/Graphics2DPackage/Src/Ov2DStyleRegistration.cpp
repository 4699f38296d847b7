/*
 * Streams a style and describes it by name: write and read carry a version, the OvObject part and
 * then the attributes, and the class definition supplies the accessors those attributes rest on.
 * While saving, hasToSaveAttribute defers to hasToSaveAttributeValue, which leaves out values
 * without a stream form. Values that an attribute cannot take, or that name no attribute, go to
 * handlers that pass them to Ov2DUtil to be dropped. The registered setters are the style's
 * ordinary ones, so a value set by name marks the style modified and enters its owning node, if it
 * has one, just as a direct call does.
 */
#include "Graphics2DPackage/Ov2DStyle.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvApplication {

// The sequence is a contract with read, which takes the same three parts in the same order. msType
// is dereferenced without a test, so it must be set before a style is streamed.
OvFoundation::OvStream& Ov2DStyle::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DStyle::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  // A named local on purpose: a temporary would end at the semicolon, before the attributes are
  // read. The OvObject part above is read outside this scope.
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

// The base class handles the mismatch first, while the value is still as it was read; only then is
// it dropped. Swapping the two calls would hand the base a value already given up.
void Ov2DStyle::attributeTypeMismatch(const std::string& name, const OvFoundation::OvField& value,
                                      OvFoundation::OvStream& stream)
{
  OvObject::attributeTypeMismatch(name, value, stream);
  Ov2DUtil::dropRefusedStreamObject(stream, value);
}

// Concerns one element of a container, here a dash of the pattern, the style's only container.
// Unlike its two neighbours it does not call the base class: dropping the value is all that
// happens.
void Ov2DStyle::attributeContainerValueRefused(const std::string& /*name*/, const OvFoundation::OvField& value,
                                               OvFoundation::OvStream& stream)
{
  Ov2DUtil::dropRefusedStreamObject(stream, value);
}

// No stream is passed in here, so the overload of dropRefusedStreamObject that takes the value
// alone is used. As with a mismatch, the base class comes first.
void Ov2DStyle::attributeDoesNotExist(const std::string& name, const OvFoundation::OvField& value)
{
  OvObject::attributeDoesNotExist(name, value);
  Ov2DUtil::dropRefusedStreamObject(value);
}

OvFoundation::OvObject::OvAttributeSavingMode
Ov2DStyle::hasToSaveAttribute(const OvFoundation::OvAttributeInterface* /*attribute*/,
                              const OvFoundation::OvStream& /*stream*/) const
{
  // Each value is asked for: those without a stream form are left out.
  return eSaveAskEachValue;
}

// Decides on the field's identifier alone, whichever attribute it belongs to and whichever stream
// it goes to. It is asked only because hasToSaveAttribute answers eSaveAskEachValue. The field is
// passed as modifiable but is left unchanged.
bool Ov2DStyle::hasToSaveAttributeValue(const OvFoundation::OvAttributeInterface* /*attribute*/,
                                        OvFoundation::OvField& value, const OvFoundation::OvStream& /*stream*/) const
{
  return OvFoundation::OvFieldManager::get().getIdentifier(value) !=
         OvFoundation::OvFieldManager::cNonSerializableIdentifier;
}

OV_CLASS_DEFINITION(Ov2DStyle, "Ov2DStyle", OvFoundation::OvObject, 0)
{
  OvFoundation::OvObject::initializeClass();
  block.setFactory(&Ov2DStyle::factory);

  // configureLineStyle has no case for eNoPen or eNbStrokeMode: both end in its default branch,
  // which draws no stroke.
  block.enumeration("OvStrokeMode", {{"eNoPen", eNoPen},
                                     {"eSolidLine", eSolidLine},
                                     {"eDashLine", eDashLine},
                                     {"eDotLine", eDotLine},
                                     {"eDashDotLine", eDashDotLine},
                                     {"eDashDotDotLine", eDashDotDotLine},
                                     {"eCustomDashLine", eCustomDashLine},
                                     {"eNbStrokeMode", eNbStrokeMode}});
  // configureShapeStyle casts the modes from eSolidPattern to eDiagCrossPattern straight to
  // Qt::BrushStyle, so their numbers must stay equal to Qt's. A mode outside that range gives
  // Qt::NoBrush.
  block.enumeration("OvFillMode", {{"eNoBrush", eNoBrush},
                                   {"eSolidPattern", eSolidPattern},
                                   {"eDense1Pattern", eDense1Pattern},
                                   {"eDense2Pattern", eDense2Pattern},
                                   {"eDense3Pattern", eDense3Pattern},
                                   {"eDense4Pattern", eDense4Pattern},
                                   {"eDense5Pattern", eDense5Pattern},
                                   {"eDense6Pattern", eDense6Pattern},
                                   {"eDense7Pattern", eDense7Pattern},
                                   {"eHorPattern", eHorPattern},
                                   {"eVerPattern", eVerPattern},
                                   {"eCrossPattern", eCrossPattern},
                                   {"eBDiagPattern", eBDiagPattern},
                                   {"eFDiagPattern", eFDiagPattern},
                                   {"eDiagCrossPattern", eDiagCrossPattern},
                                   {"eNbFillMode", eNbFillMode}});
  // A QBrush has no fill rule, so configureShapeStyle passes none on; the setting is only stored
  // in the style.
  block.enumeration("OvFillRule", {{"eEvenOdd", eEvenOdd}, {"eNonZero", eNonZero}, {"eNbFillRule", eNbFillRule}});
  // A join without a case in configureLineStyle, such as eNbStrokeJoin, leaves the pen's join as
  // it was; caps behave the same way.
  block.enumeration("OvStrokeJoin", {{"eMiterJoin", eMiterJoin},
                                     {"eBevelJoin", eBevelJoin},
                                     {"eRoundJoin", eRoundJoin},
                                     {"eSvgMiterJoin", eSvgMiterJoin},
                                     {"eNbStrokeJoin", eNbStrokeJoin}});
  block.enumeration(
      "OvStrokeCap",
      {{"eFlatCap", eFlatCap}, {"eSquareCap", eSquareCap}, {"eRoundCap", eRoundCap}, {"eNbStrokeCap", eNbStrokeCap}});
  block.enumeration("OvTextAnchor",
                    {{"eStart", eStart}, {"eMiddle", eMiddle}, {"eEnd", eEnd}, {"eNbTextAnchor", eNbTextAnchor}});
  block.enumeration("OvTextVerticalAnchor", {{"eTop", eTop},
                                             {"eCenter", eCenter},
                                             {"eLine", eLine},
                                             {"eBottom", eBottom},
                                             {"eNbTextVerticalAnchor", eNbTextVerticalAnchor}});
  // Names for values of a plain int: setFontWeight accepts any number, and configureTextStyle
  // gives it to QFont::setWeight unconverted, so these must lie on Qt's own weight scale.
  block.enumeration(
      "OvFontWeight",
      {{"eLight", eLight}, {"eNormal", eNormal}, {"eDemiBold", eDemiBold}, {"eBold", eBold}, {"eBlack", eBlack}});
  // Cast directly to QFont::Style by configureTextStyle, so the numbers must match Qt's.
  block.enumeration("OvFontStyle",
                    {{"eStyleNormal", eStyleNormal}, {"eStyleItalic", eStyleItalic}, {"eStyleOblique", eStyleOblique}});

  auto* isStrokeConstantWidth = block.method("isStrokeConstantWidth", &Ov2DStyle::isStrokeConstantWidth);
  auto* setStrokeConstantWidth = block.method("setStrokeConstantWidth", &Ov2DStyle::setStrokeConstantWidth);
  auto* getStrokeDashOffset = block.method("getStrokeDashOffset", &Ov2DStyle::getStrokeDashOffset);
  auto* setStrokeDashOffset = block.method("setStrokeDashOffset", &Ov2DStyle::setStrokeDashOffset);
  auto* getStrokeMiterLimit = block.method("getStrokeMiterLimit", &Ov2DStyle::getStrokeMiterLimit);
  auto* setStrokeMiterLimit = block.method("setStrokeMiterLimit", &Ov2DStyle::setStrokeMiterLimit);
  auto* getStrokeMode = block.method("getStrokeMode", &Ov2DStyle::getStrokeMode);
  auto* setStrokeMode = block.method("setStrokeMode", &Ov2DStyle::setStrokeMode);
  // The pattern is offered element by element; the setter that takes a whole vector is not
  // registered.
  auto* getDashElement = block.method("getDashElement", &Ov2DStyle::getDashElement);
  auto* setDashElement = block.method("setDashElement", &Ov2DStyle::setDashElement);
  auto* getNbDashElements = block.method("getNbDashElements", &Ov2DStyle::getNbDashElements);
  auto* insertDashElement = block.method("insertDashElement", &Ov2DStyle::insertDashElement);
  auto* removeDashElement = block.method("removeDashElement", &Ov2DStyle::removeDashElement);
  auto* getStrokeJoin = block.method("getStrokeJoin", &Ov2DStyle::getStrokeJoin);
  auto* setStrokeJoin = block.method("setStrokeJoin", &Ov2DStyle::setStrokeJoin);
  auto* getStrokeCap = block.method("getStrokeCap", &Ov2DStyle::getStrokeCap);
  auto* setStrokeCap = block.method("setStrokeCap", &Ov2DStyle::setStrokeCap);
  auto* getStrokeColor = block.method("getStrokeColor", &Ov2DStyle::getStrokeColor);
  auto* setStrokeColor = block.method("setStrokeColor", &Ov2DStyle::setStrokeColor);
  auto* getStrokeWidth = block.method("getStrokeWidth", &Ov2DStyle::getStrokeWidth);
  auto* setStrokeWidth = block.method("setStrokeWidth", &Ov2DStyle::setStrokeWidth);
  auto* getFillMode = block.method("getFillMode", &Ov2DStyle::getFillMode);
  auto* setFillMode = block.method("setFillMode", &Ov2DStyle::setFillMode);
  auto* getFillRule = block.method("getFillRule", &Ov2DStyle::getFillRule);
  auto* setFillRule = block.method("setFillRule", &Ov2DStyle::setFillRule);
  auto* getFillColor = block.method("getFillColor", &Ov2DStyle::getFillColor);
  auto* setFillColor = block.method("setFillColor", &Ov2DStyle::setFillColor);
  auto* getFontFamily = block.method("getFontFamily", &Ov2DStyle::getFontFamily);
  auto* setFontFamily = block.method("setFontFamily", &Ov2DStyle::setFontFamily);
  auto* getFontSize = block.method("getFontSize", &Ov2DStyle::getFontSize);
  auto* setFontSize = block.method("setFontSize", &Ov2DStyle::setFontSize);
  auto* getFontWeight = block.method("getFontWeight", &Ov2DStyle::getFontWeight);
  auto* setFontWeight = block.method("setFontWeight", &Ov2DStyle::setFontWeight);
  auto* getFontStyle = block.method("getFontStyle", &Ov2DStyle::getFontStyle);
  auto* setFontStyle = block.method("setFontStyle", &Ov2DStyle::setFontStyle);
  // The anchor setters are registered before their getters, unlike the pairs above. The attributes
  // pick them by variable, so this order does not affect the pairing.
  auto* setTextAnchor = block.method("setTextAnchor", &Ov2DStyle::setTextAnchor);
  auto* getTextAnchor = block.method("getTextAnchor", &Ov2DStyle::getTextAnchor);
  auto* setTextVerticalAnchor = block.method("setTextVerticalAnchor", &Ov2DStyle::setTextVerticalAnchor);
  auto* getTextVerticalAnchor = block.method("getTextVerticalAnchor", &Ov2DStyle::getTextVerticalAnchor);

  // Each attribute takes the getter first, then the setter. No setter depends on another
  // attribute's value, so the order in which they are applied does not change the resulting
  // settings.
  block.attribute("StrokeMode", getStrokeMode, setStrokeMode);
  block.attribute("StrokeDashOffset", getStrokeDashOffset, setStrokeDashOffset);
  block.attribute("StrokeMiterLimit", getStrokeMiterLimit, setStrokeMiterLimit);
  block.attribute("StrokeColor", getStrokeColor, setStrokeColor);
  block.attribute("StrokeWidth", getStrokeWidth, setStrokeWidth);
  block.attribute("StrokeJoin", getStrokeJoin, setStrokeJoin);
  block.attribute("StrokeCap", getStrokeCap, setStrokeCap);
  // This setter returns early when the value is unchanged, so setting the present value does not
  // mark the style modified; the other setters here always do.
  block.attribute("StrokeConstantWidth", isStrokeConstantWidth, setStrokeConstantWidth);
  block.attribute("FillMode", getFillMode, setFillMode);
  block.attribute("FillRule", getFillRule, setFillRule);
  block.attribute("FillColor", getFillColor, setFillColor);
  // The style hint has no attribute of its own: setFontFamily derives it from the text, so setting
  // the family restores both. "My Font, Monospace" gives QFont::TypeWriter, and a text with no
  // generic name gives QFont::Serif.
  block.attribute("FontFamily", getFontFamily, setFontFamily);
  block.attribute("FontSize", getFontSize, setFontSize);
  block.attribute("FontWeight", getFontWeight, setFontWeight);
  block.attribute("FontStyle", getFontStyle, setFontStyle);
  block.attribute("TextAnchor", getTextAnchor, setTextAnchor);
  block.attribute("TextVerticalAnchor", getTextVerticalAnchor, setTextVerticalAnchor);
  // The name must stay the same text as cDashPatternName in Ov2DStyle.cpp, under which insertions
  // and removals are signalled. An index past the end reads as 0.0, is ignored by the setter and
  // appends on insertion: inserting 1 at index 9 into {4, 2} gives {4, 2, 1}. configureLineStyle
  // then pads the odd count to {4, 2, 1, 0}, as Qt wants dashes and gaps in pairs.
  block.container("StrokeCustomDashPattern", getDashElement, setDashElement, nullptr, getNbDashElements,
                  insertDashElement, removeDashElement);
}

} // namespace OvApplication
