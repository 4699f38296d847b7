#pragma once

#include "OvSceneExport.h"
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "StreamPackage/OvLoadAttribute.h"

namespace OvGraphics {

// The glyph range, the size and the rendering mode of a font loaded through the font codec.
// Defaults: codes 0 to 255, 12 points, textured.
class OV_SCENE_API OvFontLoadAttribute : public OvFoundation::OvLoadAttribute
{
public:
  OvFontLoadAttribute();
  OvFontLoadAttribute(const OvFontLoadAttribute& other);
  OvFontLoadAttribute& operator=(const OvFontLoadAttribute& other);
  OvFoundation::OvLoadAttribute& operator=(const OvFoundation::OvLoadAttribute& other) override;
  OvFoundation::OvLoadAttribute* clone() const override;

  OvFont::OvFontParameter mParameter;
  OvFontFormat::OvFontRenderingMode mRenderingMode;
  int mSize;
};

} // namespace OvGraphics
