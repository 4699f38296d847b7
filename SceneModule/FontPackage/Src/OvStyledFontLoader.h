#pragma once

#include "FontPackage/OvFontLoader.h"
#include "FontPackage/OvFontStyle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include "MathPackage/OvVec2.h"

#include <vector>

namespace OvGraphics {
class OvImage;
}

namespace OvCodecs {

// The glyph-by-glyph builder of one load of the FreeType loader, chosen by the rendering
// mode: initialize, prepareFont, per set setCurrentSet and one loadGlyph per code (after the
// code's glyph is in the face's slot), then loadFont hands the geometry to the font.
class OvStyledFontLoader : public OvGraphics::OvFontLoader
{
public:
  bool initialize() override { return true; }
  bool loadFontFormat(OvGraphics::OvFont*) const override { return false; }
  virtual void loadGlyph(unsigned code, OvGraphics::OvFont* font,
                         const OvGraphics::OvFont::OvFontParameter& parameter) = 0;
  virtual void prepareFont(OvGraphics::OvFont*) {}
  virtual void setCurrentSet(unsigned) {}
};

// Builds nothing: fonts in the extruded mode are not made by this system.
class OvExtrudedFontLoader : public OvStyledFontLoader
{
public:
  bool loadFont(OvGraphics::OvFont*, const OvGraphics::OvFont::OvFontParameter&) const override { return false; }
  void loadGlyph(unsigned, OvGraphics::OvFont*, const OvGraphics::OvFont::OvFontParameter&) override {}
};

// Renders each glyph into an 8-bit alpha bitmap, optionally stroked, packs the bitmaps into
// one atlas and gives every packed glyph a textured quad (pixels, y up from the pen). Glyph
// records are in pixels. A code without a quad holds its place with the empty glyph and no
// polygon buffer.
class OvTexturedFontLoader : public OvStyledFontLoader
{
public:
  OvTexturedFontLoader(OvGraphics::OvFont* font, FT_Face face, const OvGraphics::OvFont::OvFontParameter& parameter);
  ~OvTexturedFontLoader() override;

  bool initialize() override;
  bool loadFont(OvGraphics::OvFont* font, const OvGraphics::OvFont::OvFontParameter& parameter) const override;
  void loadGlyph(unsigned code, OvGraphics::OvFont* font,
                 const OvGraphics::OvFont::OvFontParameter& parameter) override;

private:
  bool createImage();
  bool pack(FT_BitmapGlyph glyph);

  FT_Face mFace;
  FT_Stroker mStroker;
  OvGraphics::OvFontStyle mStyle;
  OvGraphics::OvFont::OvFontParameter mParameter;
  int mSize;
  OvGraphics::OvImage* mImage;
  std::vector<OvFoundation::OvVec2<float>> mPositions;
  std::vector<OvFoundation::OvVec2<float>> mTexCoords;
  std::vector<uint32_t> mIndices;
  std::vector<OvGraphics::OvPolygonBuffer*> mPolygonBuffers;
  unsigned mCursorX;
  unsigned mCursorY;
  unsigned mRowHeight;
};

} // namespace OvCodecs
