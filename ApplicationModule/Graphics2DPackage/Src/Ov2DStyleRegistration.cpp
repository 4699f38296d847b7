#include "Graphics2DPackage/Ov2DStyle.h"

#include "FieldPackage/OvField.h"
#include "FieldPackage/OvFieldManager.h"
#include "Graphics2DPackage/Ov2DUtil.h"
#include "GraphicsPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

void Ov2DStyle::initializeClass()
{
  initializeType();
}

void Ov2DStyle::finalizeClass()
{
  finalizeType();
}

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
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void Ov2DStyle::attributeTypeMismatch(const std::string& name, const OvFoundation::OvField& value,
                                      OvFoundation::OvStream& stream)
{
  OvObject::attributeTypeMismatch(name, value, stream);
  Ov2DUtil::dropRefusedStreamObject(stream, value);
}

void Ov2DStyle::attributeContainerValueRefused(const std::string& /*name*/, const OvFoundation::OvField& value,
                                               OvFoundation::OvStream& stream)
{
  Ov2DUtil::dropRefusedStreamObject(stream, value);
}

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

bool Ov2DStyle::hasToSaveAttributeValue(const OvFoundation::OvAttributeInterface* /*attribute*/,
                                        OvFoundation::OvField& value, const OvFoundation::OvStream& /*stream*/) const
{
  return OvFoundation::OvFieldManager::get().getIdentifier(value) !=
         OvFoundation::OvFieldManager::cNonSerializableIdentifier;
}

void Ov2DStyle::initializeType()
{
  if (msType != nullptr)
    return;
  OvFoundation::OvObject::initializeClass();
  OvClassRegistration<Ov2DStyle> reg(msType, "Ov2DStyle", OvFoundation::OvObject::msType, 0);
  reg.setFactory(&Ov2DStyle::factory);

  reg.enumeration("OvStrokeMode", {{"eNoPen", eNoPen},
                                   {"eSolidLine", eSolidLine},
                                   {"eDashLine", eDashLine},
                                   {"eDotLine", eDotLine},
                                   {"eDashDotLine", eDashDotLine},
                                   {"eDashDotDotLine", eDashDotDotLine},
                                   {"eCustomDashLine", eCustomDashLine},
                                   {"eNbStrokeMode", eNbStrokeMode}});
  reg.enumeration("OvFillMode", {{"eNoBrush", eNoBrush},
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
  reg.enumeration("OvFillRule", {{"eEvenOdd", eEvenOdd}, {"eNonZero", eNonZero}, {"eNbFillRule", eNbFillRule}});
  reg.enumeration("OvStrokeJoin", {{"eMiterJoin", eMiterJoin},
                                   {"eBevelJoin", eBevelJoin},
                                   {"eRoundJoin", eRoundJoin},
                                   {"eSvgMiterJoin", eSvgMiterJoin},
                                   {"eNbStrokeJoin", eNbStrokeJoin}});
  reg.enumeration(
      "OvStrokeCap",
      {{"eFlatCap", eFlatCap}, {"eSquareCap", eSquareCap}, {"eRoundCap", eRoundCap}, {"eNbStrokeCap", eNbStrokeCap}});
  reg.enumeration("OvTextAnchor",
                  {{"eStart", eStart}, {"eMiddle", eMiddle}, {"eEnd", eEnd}, {"eNbTextAnchor", eNbTextAnchor}});
  reg.enumeration("OvTextVerticalAnchor", {{"eTop", eTop},
                                           {"eCenter", eCenter},
                                           {"eLine", eLine},
                                           {"eBottom", eBottom},
                                           {"eNbTextVerticalAnchor", eNbTextVerticalAnchor}});
  reg.enumeration(
      "OvFontWeight",
      {{"eLight", eLight}, {"eNormal", eNormal}, {"eDemiBold", eDemiBold}, {"eBold", eBold}, {"eBlack", eBlack}});
  reg.enumeration("OvFontStyle",
                  {{"eStyleNormal", eStyleNormal}, {"eStyleItalic", eStyleItalic}, {"eStyleOblique", eStyleOblique}});

  auto* isStrokeConstantWidth = reg.method("isStrokeConstantWidth", &Ov2DStyle::isStrokeConstantWidth);
  auto* setStrokeConstantWidth = reg.method("setStrokeConstantWidth", &Ov2DStyle::setStrokeConstantWidth);
  auto* getStrokeDashOffset = reg.method("getStrokeDashOffset", &Ov2DStyle::getStrokeDashOffset);
  auto* setStrokeDashOffset = reg.method("setStrokeDashOffset", &Ov2DStyle::setStrokeDashOffset);
  auto* getStrokeMiterLimit = reg.method("getStrokeMiterLimit", &Ov2DStyle::getStrokeMiterLimit);
  auto* setStrokeMiterLimit = reg.method("setStrokeMiterLimit", &Ov2DStyle::setStrokeMiterLimit);
  auto* getStrokeMode = reg.method("getStrokeMode", &Ov2DStyle::getStrokeMode);
  auto* setStrokeMode = reg.method("setStrokeMode", &Ov2DStyle::setStrokeMode);
  auto* getDashElement = reg.method("getDashElement", &Ov2DStyle::getDashElement);
  auto* setDashElement = reg.method("setDashElement", &Ov2DStyle::setDashElement);
  auto* getNbDashElements = reg.method("getNbDashElements", &Ov2DStyle::getNbDashElements);
  auto* insertDashElement = reg.method("insertDashElement", &Ov2DStyle::insertDashElement);
  auto* removeDashElement = reg.method("removeDashElement", &Ov2DStyle::removeDashElement);
  auto* getStrokeJoin = reg.method("getStrokeJoin", &Ov2DStyle::getStrokeJoin);
  auto* setStrokeJoin = reg.method("setStrokeJoin", &Ov2DStyle::setStrokeJoin);
  auto* getStrokeCap = reg.method("getStrokeCap", &Ov2DStyle::getStrokeCap);
  auto* setStrokeCap = reg.method("setStrokeCap", &Ov2DStyle::setStrokeCap);
  auto* getStrokeColor = reg.method("getStrokeColor", &Ov2DStyle::getStrokeColor);
  auto* setStrokeColor = reg.method("setStrokeColor", &Ov2DStyle::setStrokeColor);
  auto* getStrokeWidth = reg.method("getStrokeWidth", &Ov2DStyle::getStrokeWidth);
  auto* setStrokeWidth = reg.method("setStrokeWidth", &Ov2DStyle::setStrokeWidth);
  auto* getFillMode = reg.method("getFillMode", &Ov2DStyle::getFillMode);
  auto* setFillMode = reg.method("setFillMode", &Ov2DStyle::setFillMode);
  auto* getFillRule = reg.method("getFillRule", &Ov2DStyle::getFillRule);
  auto* setFillRule = reg.method("setFillRule", &Ov2DStyle::setFillRule);
  auto* getFillColor = reg.method("getFillColor", &Ov2DStyle::getFillColor);
  auto* setFillColor = reg.method("setFillColor", &Ov2DStyle::setFillColor);
  auto* getFontFamily = reg.method("getFontFamily", &Ov2DStyle::getFontFamily);
  auto* setFontFamily = reg.method("setFontFamily", &Ov2DStyle::setFontFamily);
  auto* getFontSize = reg.method("getFontSize", &Ov2DStyle::getFontSize);
  auto* setFontSize = reg.method("setFontSize", &Ov2DStyle::setFontSize);
  auto* getFontWeight = reg.method("getFontWeight", &Ov2DStyle::getFontWeight);
  auto* setFontWeight = reg.method("setFontWeight", &Ov2DStyle::setFontWeight);
  auto* getFontStyle = reg.method("getFontStyle", &Ov2DStyle::getFontStyle);
  auto* setFontStyle = reg.method("setFontStyle", &Ov2DStyle::setFontStyle);
  auto* setTextAnchor = reg.method("setTextAnchor", &Ov2DStyle::setTextAnchor);
  auto* getTextAnchor = reg.method("getTextAnchor", &Ov2DStyle::getTextAnchor);
  auto* setTextVerticalAnchor = reg.method("setTextVerticalAnchor", &Ov2DStyle::setTextVerticalAnchor);
  auto* getTextVerticalAnchor = reg.method("getTextVerticalAnchor", &Ov2DStyle::getTextVerticalAnchor);

  reg.attribute("StrokeMode", getStrokeMode, setStrokeMode);
  reg.attribute("StrokeDashOffset", getStrokeDashOffset, setStrokeDashOffset);
  reg.attribute("StrokeMiterLimit", getStrokeMiterLimit, setStrokeMiterLimit);
  reg.attribute("StrokeColor", getStrokeColor, setStrokeColor);
  reg.attribute("StrokeWidth", getStrokeWidth, setStrokeWidth);
  reg.attribute("StrokeJoin", getStrokeJoin, setStrokeJoin);
  reg.attribute("StrokeCap", getStrokeCap, setStrokeCap);
  reg.attribute("StrokeConstantWidth", isStrokeConstantWidth, setStrokeConstantWidth);
  reg.attribute("FillMode", getFillMode, setFillMode);
  reg.attribute("FillRule", getFillRule, setFillRule);
  reg.attribute("FillColor", getFillColor, setFillColor);
  reg.attribute("FontFamily", getFontFamily, setFontFamily);
  reg.attribute("FontSize", getFontSize, setFontSize);
  reg.attribute("FontWeight", getFontWeight, setFontWeight);
  reg.attribute("FontStyle", getFontStyle, setFontStyle);
  reg.attribute("TextAnchor", getTextAnchor, setTextAnchor);
  reg.attribute("TextVerticalAnchor", getTextVerticalAnchor, setTextVerticalAnchor);
  reg.container("StrokeCustomDashPattern", getDashElement, setDashElement, nullptr, getNbDashElements,
                insertDashElement, removeDashElement);
}

void Ov2DStyle::finalizeType()
{
  OvClassRegistration<Ov2DStyle>::release(msType);
}

} // namespace OvGraphics
