#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

// The stroke style of a font format: line join, line cap, the unit of the stroke width and the
// width itself. A style has a stroke when its width is greater than 0; negative widths are
// stored as 0. Held by value inside formats; toString() is its part of the format's value key.
class OV_SCENE_API OvFontStyle : public OvFoundation::OvObject
{
public:
  enum OvStrokeLineJoin : int32_t
  {
    eStrokeLineJoinRound = 0,
    eStrokeLineJoinBevel = 1,
    eStrokeLineJoinMiter = 2,
    eNbStrokeLineJoins = 3
  };
  enum OvStrokeLineCap : int32_t
  {
    eStrokeLineCapButt = 0,
    eStrokeLineCapRound = 1,
    eStrokeLineCapSquare = 2,
    eNbStrokeLineCaps = 3
  };
  enum OvStrokeWidthMode : int32_t
  {
    ePoint = 0,
    ePixel = 1,
    eNbStrokeWidthModes = 2
  };
  // Registered with the type for scripts and editors; no field of the style uses it.
  enum OvTextAlignment : int32_t
  {
    eLeftAlignment = 0,
    eCenterAlignment = 1,
    eRightAlignment = 2,
    eNbTextAlignments = 3
  };

  OvFontStyle();
  OvFontStyle(const OvFontStyle& other);
  OvFontStyle(OvStrokeLineJoin join, OvStrokeLineCap cap, OvStrokeWidthMode widthMode, float width);
  ~OvFontStyle() override;
  // The object part and the four fields.
  OvFontStyle& operator=(const OvFontStyle& other);

  OvStrokeLineJoin getStrokeLineJoin() const { return mStrokeLineJoin; }
  // The enumeration setters keep the value they hold for one outside the enumeration (the
  // count included): streams write each value by its name.
  void setStrokeLineJoin(OvStrokeLineJoin join)
  {
    if (join >= eStrokeLineJoinRound && join < eNbStrokeLineJoins)
      mStrokeLineJoin = join;
  }
  OvStrokeLineCap getStrokeLineCap() const { return mStrokeLineCap; }
  void setStrokeLineCap(OvStrokeLineCap cap)
  {
    if (cap >= eStrokeLineCapButt && cap < eNbStrokeLineCaps)
      mStrokeLineCap = cap;
  }
  OvStrokeWidthMode getStrokeWidthMode() const { return mStrokeWidthMode; }
  void setStrokeWidthMode(OvStrokeWidthMode mode)
  {
    if (mode >= ePoint && mode < eNbStrokeWidthModes)
      mStrokeWidthMode = mode;
  }
  float getStrokeWidth() const { return mStrokeWidth; }
  // Stores `width` when it is greater than 0, else 0 (NaN included).
  void setStrokeWidth(float width) { mStrokeWidth = width > 0.0f ? width : 0.0f; }
  bool hasStroke() const { return mStrokeWidth > 0.0f; }

  // Join, cap and width mode as one digit each, then the unsigned decimal bit pattern of the
  // width, space-separated: the default style reads "0 1 1 0".
  std::string toString() const;

  OV_CLASS_REGISTRATION(OvFontStyle)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvStrokeLineJoin mStrokeLineJoin;
  OvStrokeLineCap mStrokeLineCap;
  OvStrokeWidthMode mStrokeWidthMode;
  float mStrokeWidth;
};

// Stream names of the style's enumerations, in value order, each list ended by a null entry.
OV_SCENE_API extern const char* gStrokeLineJoinNames[4];
OV_SCENE_API extern const char* gStrokeLineCapNames[4];
OV_SCENE_API extern const char* gStrokeWidthModeNames[3];

} // namespace OvGraphics
