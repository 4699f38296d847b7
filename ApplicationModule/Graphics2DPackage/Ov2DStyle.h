#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <string>
#include <vector>

class QBrush;
class QFont;
class QPen;

namespace OvApplication {

class Ov2DNode;

// How a 2D node is drawn: the stroke (pen), the fill (brush), the font and the anchoring of
// texts. Every node owns exactly one style; a style knows its owner, and every change marks
// the style modified and enters the owner in the pending node list, so that the owner writes
// the new pen, brush and font into its Qt item at the next flush. A style without owner can
// be changed freely. Created with create(), ended with destroy(). GUI thread only.
class OV_APPLICATION_API Ov2DStyle : public OvFoundation::OvObject
{
  friend class Ov2DNode;

public:
  // The values equal Qt's Qt::PenStyle values of the same names.
  enum OvStrokeMode : int32_t
  {
    eNoPen = 0,
    eSolidLine = 1,
    eDashLine = 2,
    eDotLine = 3,
    eDashDotLine = 4,
    eDashDotDotLine = 5,
    eCustomDashLine = 6,
    eNbStrokeMode = 7
  };
  // The values equal Qt's Qt::BrushStyle values of the same names.
  enum OvFillMode : int32_t
  {
    eNoBrush = 0,
    eSolidPattern = 1,
    eDense1Pattern = 2,
    eDense2Pattern = 3,
    eDense3Pattern = 4,
    eDense4Pattern = 5,
    eDense5Pattern = 6,
    eDense6Pattern = 7,
    eDense7Pattern = 8,
    eHorPattern = 9,
    eVerPattern = 10,
    eCrossPattern = 11,
    eBDiagPattern = 12,
    eFDiagPattern = 13,
    eDiagCrossPattern = 14,
    eNbFillMode = 15
  };
  // Qt::OddEvenFill and Qt::WindingFill.
  enum OvFillRule : int32_t
  {
    eEvenOdd = 0,
    eNonZero = 1,
    eNbFillRule = 2
  };
  enum OvStrokeJoin : int32_t
  {
    eMiterJoin = 0,
    eBevelJoin = 1,
    eRoundJoin = 2,
    eSvgMiterJoin = 3,
    eNbStrokeJoin = 4
  };
  enum OvStrokeCap : int32_t
  {
    eFlatCap = 0,
    eSquareCap = 1,
    eRoundCap = 2,
    eNbStrokeCap = 3
  };
  enum OvTextAnchor : int32_t
  {
    eStart = 0,
    eMiddle = 1,
    eEnd = 2,
    eNbTextAnchor = 3
  };
  // Numbered on from OvTextAnchor.
  enum OvTextVerticalAnchor : int32_t
  {
    eTop = 3,
    eCenter = 4,
    eLine = 5,
    eBottom = 6,
    eNbTextVerticalAnchor = 7
  };
  // Qt 5's QFont::Weight values; the weight itself is held as a plain int.
  enum OvFontWeight : int32_t
  {
    eLight = 25,
    eNormal = 50,
    eDemiBold = 63,
    eBold = 75,
    eBlack = 87
  };
  // QFont::Style.
  enum OvFontStyle : int32_t
  {
    eStyleNormal = 0,
    eStyleItalic = 1,
    eStyleOblique = 2
  };

  // A new style with the defaults, modified and without owner.
  static Ov2DStyle* create();
  static Ov2DStyle* cast(OvFoundation::OvObject* object);
  // A copy of every setting, modified, without owner.
  Ov2DStyle* clone() const;

  // Copy every setting and the modified flag. The owner is not copied: a copy has none, and
  // an assigned style keeps its own (which is entered in the pending list when the copied
  // flag is raised), so a style never names a node that does not hold it.
  Ov2DStyle(const Ov2DStyle& other);
  Ov2DStyle& operator=(const Ov2DStyle& other);

  // Object files hold the style's reflected attributes.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // Reports, and ends a new object the stream made for the refused value.
  void attributeTypeMismatch(const std::string& name, const OvFoundation::OvField& value,
                             OvFoundation::OvStream& stream) override;
  void attributeDoesNotExist(const std::string& name, const OvFoundation::OvField& value) override;
  void attributeContainerValueRefused(const std::string& name, const OvFoundation::OvField& value,
                                      OvFoundation::OvStream& stream) override;
  // The enumerations without a stream form (fill rule, font style, anchors) are left out of
  // object files rather than written as a name without a value.
  OvAttributeSavingMode hasToSaveAttribute(const OvFoundation::OvAttributeInterface* attribute,
                                           const OvFoundation::OvStream& stream) const override;
  bool hasToSaveAttributeValue(const OvFoundation::OvAttributeInterface* attribute, OvFoundation::OvField& value,
                               const OvFoundation::OvStream& stream) const override;

  // Every setter marks the style and its owner, also for an unchanged value, except this one.
  bool isStrokeConstantWidth() const { return mStrokeConstantWidth; }
  void setStrokeConstantWidth(bool constant);
  OvStrokeMode getStrokeMode() const { return mStrokeMode; }
  void setStrokeMode(OvStrokeMode mode);
  const std::vector<double>& getStrokeCustomDashPattern() const { return mStrokeCustomDashPattern; }
  void setStrokeCustomDashPattern(const std::vector<double>& pattern);
  unsigned getNbDashElements() const { return static_cast<unsigned>(mStrokeCustomDashPattern.size()); }
  // 0.0 for an index at or beyond the length.
  double getDashElement(unsigned index) const;
  // An index at or beyond the length changes nothing and marks nothing.
  void setDashElement(double value, unsigned index);
  // Inserts before the index, appends for an index beyond the length; signals kind 4 with
  // the index passed.
  void insertDashElement(double value, unsigned index);
  // Removes the element when the index is below the length; signals kind 5 with the index
  // passed in every case.
  void removeDashElement(unsigned index, bool unused);
  double getStrokeDashOffset() const { return mStrokeDashOffset; }
  void setStrokeDashOffset(double offset);
  OvStrokeJoin getStrokeJoin() const { return mStrokeJoin; }
  void setStrokeJoin(OvStrokeJoin join);
  OvStrokeCap getStrokeCap() const { return mStrokeCap; }
  void setStrokeCap(OvStrokeCap cap);
  OvFoundation::OvColor getStrokeColor() const { return mStrokeColor; }
  void setStrokeColor(const OvFoundation::OvColor& color);
  double getStrokeWidth() const { return mStrokeWidth; }
  void setStrokeWidth(double width);
  double getStrokeMiterLimit() const { return mStrokeMiterLimit; }
  void setStrokeMiterLimit(double limit);
  OvFillMode getFillMode() const { return mFillMode; }
  void setFillMode(OvFillMode mode);
  OvFillRule getFillRule() const { return mFillRule; }
  void setFillRule(OvFillRule rule);
  OvFoundation::OvColor getFillColor() const { return mFillColor; }
  void setFillColor(const OvFoundation::OvColor& color);
  const std::string& getFontFamily() const { return mFontFamily; }
  // Also derives the font's style hint from the generic family names the text holds.
  void setFontFamily(const std::string& family);
  double getFontSize() const { return mFontSize; }
  void setFontSize(double size);
  int getFontWeight() const { return mFontWeight; }
  void setFontWeight(int weight);
  OvFontStyle getFontStyle() const { return mFontStyle; }
  void setFontStyle(OvFontStyle style);
  OvTextAnchor getTextAnchor() const { return mTextAnchor; }
  void setTextAnchor(OvTextAnchor anchor);
  OvTextVerticalAnchor getTextVerticalAnchor() const { return mTextVerticalAnchor; }
  void setTextVerticalAnchor(OvTextVerticalAnchor anchor);

  // Write the settings into Qt's drawing values; the arguments must not be null.
  void configureLineStyle(QPen* pen) const;
  void configureShapeStyle(QPen* pen, QBrush* brush) const;
  void configureTextStyle(QPen* pen, QBrush* brush, QFont* font) const;

  OV_CLASS_REGISTRATION(Ov2DStyle)

protected:
  Ov2DStyle();
  ~Ov2DStyle() override;

  bool isModified() const { return mModified; }
  // Stores the flag; with true, enters the owner in the pending list (where it stands at most
  // once).
  void modified(bool isModified);
  const Ov2DNode* getOwner() const { return mOwner; }
  void setOwner(Ov2DNode* owner) { mOwner = owner; }

private:
  static OvFoundation::OvObject* factory();
  // Every setting and the modified flag; not the owner.
  void copySettings(const Ov2DStyle& other);

  bool mStrokeConstantWidth = false;
  OvStrokeMode mStrokeMode = eNoPen;
  std::vector<double> mStrokeCustomDashPattern;
  double mStrokeDashOffset = 0.0;
  OvStrokeJoin mStrokeJoin = eMiterJoin;
  OvStrokeCap mStrokeCap = eFlatCap;
  OvFoundation::OvColor mStrokeColor{0.0f, 0.0f, 0.0f, 1.0f};
  double mStrokeWidth = 1.0;
  double mStrokeMiterLimit = 0.0;
  OvFillMode mFillMode = eSolidPattern;
  OvFillRule mFillRule = eNonZero;
  OvFoundation::OvColor mFillColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::string mFontFamily;
  // A QFont::StyleHint value.
  int mFontStyleHint = 1;
  double mFontSize = 14.0;
  int mFontWeight = eNormal;
  OvFontStyle mFontStyle = eStyleNormal;
  OvTextAnchor mTextAnchor = eStart;
  OvTextVerticalAnchor mTextVerticalAnchor = eBottom;
  bool mModified = true;
  Ov2DNode* mOwner = nullptr;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DStyle;
} // namespace OvGraphics
