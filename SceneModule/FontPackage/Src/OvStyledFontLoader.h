#pragma once

#include "FontPackage/OvFontLoader.h"
#include "FontPackage/OvFontStyle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include "MathPackage/OvVec2.h"

#include <map>
#include <utility>
#include <vector>

namespace OvGraphics {
class OvImage;
}

namespace OvGraphics::Codecs {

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

// Turns glyph outlines into 2D geometry in units of 0.1 per point at 300 dpi: closed line
// strips along the contours (the outline set) and triangulated faces (the filled set). With
// both flags set 0 holds outlines and set 1 faces. Glyph records use the same unit.
class OvOutlinedFontLoader : public OvStyledFontLoader
{
public:
  OvOutlinedFontLoader(OvGraphics::OvFont* font, FT_Face face, bool outline, bool filled);
  ~OvOutlinedFontLoader() override;

  bool initialize() override;
  bool loadFont(OvGraphics::OvFont* font, const OvGraphics::OvFont::OvFontParameter& parameter) const override;
  void loadGlyph(unsigned code, OvGraphics::OvFont* font,
                 const OvGraphics::OvFont::OvFontParameter& parameter) override;
  void prepareFont(OvGraphics::OvFont* font) override;
  void setCurrentSet(unsigned set) override { mCurrentSet = set; }

private:
  FT_Face mFace;
  uint32_t mPointSize;
  // Used when the format has no point size.
  uint32_t mPixelSize;
  bool mOutline;
  bool mFilled;
  unsigned mCurrentSet;
  std::vector<OvFoundation::OvVec2<float>> mVertices;
  std::vector<uint32_t> mIndices;
  std::vector<OvGraphics::OvPolygonBuffer*> mPolygonBuffers;
  // The polygon buffer already built for a glyph of the face in a set: the codes the face maps
  // to one glyph (every code it lacks maps to its glyph 0) share its vertices and indices.
  std::map<std::pair<unsigned, unsigned>, size_t> mBuiltGlyphs;
};

// One glyph's outline, in the face's 26.6 units unscaled, walked contour by contour with its
// curves subdivided.
class OvOutlineGlyph
{
public:
  OvOutlineGlyph(FT_GlyphSlot slot, int nbSubdivisions);
  virtual ~OvOutlineGlyph();

  // Appends the glyph's geometry (line strips, or triangles when filled) and one polygon
  // buffer holding its index ranges.
  void build(std::vector<OvFoundation::OvVec2<float>>& vertices, std::vector<uint32_t>& indices,
             std::vector<OvGraphics::OvPolygonBuffer*>& polygonBuffers, bool filled);

private:
  void decomposeContour(unsigned first, unsigned last);
  void push(const OvFoundation::OvVec2<float>& point);
  // The points by value: the samples pushed onto the contour may move the one given from it.
  void sampleConic(OvFoundation::OvVec2<float> p0, OvFoundation::OvVec2<float> p1, OvFoundation::OvVec2<float> p2);
  void sampleCubic(OvFoundation::OvVec2<float> p0, OvFoundation::OvVec2<float> p1, OvFoundation::OvVec2<float> p2,
                   OvFoundation::OvVec2<float> p3);

  std::vector<OvFoundation::OvVec2<float>> mPoints;
  std::vector<uint16_t> mContourEnds;
  std::vector<uint8_t> mTags;
  std::vector<OvFoundation::OvVec2<float>> mContour;
  int mNbSubdivisions;
};

// Renders each glyph into an 8-bit alpha bitmap, optionally stroked, packs the bitmaps into
// one atlas and gives every packed glyph a textured quad (pixels, y up from the pen). Glyph
// records are in pixels. The atlas starts at the size the range's cells need and, when a
// glyph does not fit, doubles (height first, width for a glyph wider than it) up to 2048
// pixels a side. A code below 256 keeps its metrics whether or not its image fits; a code
// left out of the atlas has no polygon buffer and is reported once; a code of 256 or more
// holds its place with the empty glyph.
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
  // Whether the glyph, rendered, would be no wider and no taller than the largest image.
  bool fitsTheImage(FT_Glyph glyph) const;
  // Doubles the atlas, its pixels kept; false at the largest size or without memory.
  bool growImage(unsigned glyphWidth);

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

} // namespace OvGraphics::Codecs

// Also known by the qualified names the library used before.
namespace OvCodecs {
using OvGraphics::Codecs::OvExtrudedFontLoader;
using OvGraphics::Codecs::OvOutlinedFontLoader;
using OvGraphics::Codecs::OvOutlineGlyph;
using OvGraphics::Codecs::OvStyledFontLoader;
using OvGraphics::Codecs::OvTexturedFontLoader;
} // namespace OvCodecs
