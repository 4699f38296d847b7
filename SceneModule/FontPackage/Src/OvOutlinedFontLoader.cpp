/*
 * Turns the glyph in FreeType's slot into 2D polygons, as closed outlines, filled triangles or
 * both. OvOutlineGlyph copies the outline, samples its curves into a point list per contour and
 * appends the result to vertex and index lists shared by all glyphs of the loader. The order of
 * calls is fixed: initialize sets the size, prepareFont the number of sets, loadGlyph collects
 * geometry and metrics, and loadFont moves the geometry into the font's buffers. loadFont relies
 * on each loadGlyph call having added exactly one polygon buffer.
 */
#include "OvStyledFontLoader.h"
#include "OvFreeTypeFunctions.h"

#include "FontPackage/OvFontFormat.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "MathPackage/OvColor.h"
#include "MeshPackage/OvTriangulator.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <cstring>

namespace OvGraphics::Codecs {

using OvFoundation::OvVec2;
using OvGraphics::OvFont;
using OvGraphics::OvPolygonBuffer;
using OvGraphics::OvPolygonIndexRange;

namespace {

// 26.6 units at 300 dpi to a tenth of a unit per point.
const float cOutlineScale = 0.000375f;
// The reciprocal of cOutlineScale: positions are divided by this, metrics multiplied by the scale,
// so the two must change together. At 12 points and 300 dpi the em is 50 pixels or 3200 units, and
// 3200 / 2666.6667 gives 1.2.
const float cOutlineDivisor = 2666.6667f;

OvVec2<float> midpoint(const OvVec2<float>& a, const OvVec2<float>& b)
{
  return OvVec2<float>((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

} // namespace

// --- outline glyph ----------------------------------------------------------------------------

OvOutlineGlyph::OvOutlineGlyph(FT_GlyphSlot slot, int nbSubdivisions)
  : mNbSubdivisions(nbSubdivisions)
{
  // A slot without an outline, such as a bitmap glyph, leaves the lists empty; build then adds a
  // buffer with no ranges.
  if (slot == nullptr || slot->format != FT_GLYPH_FORMAT_OUTLINE)
    return;
  const FT_Outline& outline = slot->outline;
  for (int i = 0; i < outline.n_points; ++i) {
    mPoints.emplace_back(float(outline.points[i].x), float(outline.points[i].y));
    mTags.push_back(uint8_t(FT_CURVE_TAG(outline.tags[i])));
  }
  for (int c = 0; c < outline.n_contours; ++c)
    mContourEnds.push_back(uint16_t(outline.contours[c]));
}

OvOutlineGlyph::~OvOutlineGlyph() = default;

void OvOutlineGlyph::push(const OvVec2<float>& point)
{
  if (!mContour.empty() && mContour.back().x == point.x && mContour.back().y == point.y)
    return;
  mContour.push_back(point);
}

// The points come by value because callers pass mContour.back(), and push may reallocate that
// vector. Neither end of the curve is pushed here. With 5 subdivisions t takes 0.2, 0.4 and 0.6;
// for the points (0, 0), (100, 200) and (200, 0) the first sample is (40, 64). With 2 subdivisions
// or fewer nothing is pushed.
void OvOutlineGlyph::sampleConic(const OvVec2<float> p0, const OvVec2<float> p1, const OvVec2<float> p2)
{
  // Power form: c0 + t (c1 + t c2).
  const double c1x = 2.0 * (double(p1.x) - p0.x), c1y = 2.0 * (double(p1.y) - p0.y);
  const double c2x = double(p0.x) - 2.0 * p1.x + p2.x, c2y = double(p0.y) - 2.0 * p1.y + p2.y;
  for (int k = 1; k <= mNbSubdivisions - 2; ++k) {
    const double t = double(k) / mNbSubdivisions;
    push(OvVec2<float>(float(p0.x + t * (c1x + t * c2x)), float(p0.y + t * (c1y + t * c2y))));
  }
}

// The cubic in the same nested form, c0 + t (c1 + t (c2 + t c3)), at the same values of t as the
// conic.
void OvOutlineGlyph::sampleCubic(const OvVec2<float> p0, const OvVec2<float> p1, const OvVec2<float> p2,
                                 const OvVec2<float> p3)
{
  const double c1x = 3.0 * (double(p1.x) - p0.x), c1y = 3.0 * (double(p1.y) - p0.y);
  const double c2x = 3.0 * (double(p0.x) - 2.0 * p1.x + p2.x), c2y = 3.0 * (double(p0.y) - 2.0 * p1.y + p2.y);
  const double c3x = double(p3.x) - p0.x + 3.0 * (double(p1.x) - p2.x);
  const double c3y = double(p3.y) - p0.y + 3.0 * (double(p1.y) - p2.y);
  for (int k = 1; k <= mNbSubdivisions - 2; ++k) {
    const double t = double(k) / mNbSubdivisions;
    push(OvVec2<float>(float(p0.x + t * (c1x + t * (c2x + t * c3x))), float(p0.y + t * (c1y + t * (c2y + t * c3y)))));
  }
}

// Walks one contour from first to last, both included, and fills mContour, which has to be empty
// on entry. Tag 1 is a point on the curve, 0 a conic control, 2 a cubic control. The start is
// pushed before the walk, so mContour.back() exists whenever a curve is sampled. After an early
// return, points gathered so far stay in mContour and build uses them.
void OvOutlineGlyph::decomposeContour(unsigned first, unsigned last)
{
  OvVec2<float> start = mPoints[first];
  unsigned end = last;
  unsigned i = first;
  switch (mTags[first]) {
  case 2:
    OvFoundation::OvException::create("OvOutlineGlyph: Curve cannot start with Cubic control point ERROR!");
    return;
  case 0:
    // A contour that begins with a conic control needs a start on the curve: its last point if
    // that lies on the curve, otherwise the midpoint of first and last.
    if (mTags[last] == 1) {
      start = mPoints[last];
      // The on-curve last point is the start: it leaves the walk.
      end = last - 1;
    } else {
      start = midpoint(mPoints[first], mPoints[last]);
    }
    break;
  default:
    ++i;
    break;
  }
  push(start);
  while (i <= end && i >= first) {
    switch (mTags[i]) {
    case 1:
      push(mPoints[i]);
      ++i;
      break;
    case 0: {
      for (;;) {
        const OvVec2<float> control = mPoints[i];
        if (i == end) {
          sampleConic(mContour.back(), control, start);
          ++i;
          break;
        }
        const unsigned next = i + 1;
        if (mTags[next] == 1) {
          sampleConic(mContour.back(), control, mPoints[next]);
          push(mPoints[next]);
          i = next + 1;
          break;
        }
        if (mTags[next] != 0) {
          OvFoundation::OvException::create("OvOutlineGlyph: Invalid contour!");
          return;
        }
        // Two conic controls in a row imply a point on the curve halfway between them: controls
        // (0, 0) and (100, 40) meet at (50, 20).
        sampleConic(mContour.back(), control, midpoint(control, mPoints[next]));
        i = next;
      }
      break;
    }
    case 2: {
      if (i + 1 > end) {
        return;
      }
      const OvVec2<float> target = i + 2 <= end ? mPoints[i + 2] : start;
      sampleCubic(mContour.back(), mPoints[i], mPoints[i + 1], target);
      push(target);
      i += 3;
      break;
    }
    default:
      OvFoundation::OvException::create("OvOutlineGlyph: Unknown curve tag.");
      return;
    }
  }
}

// Appends one glyph to the shared lists and adds exactly one buffer, empty for a glyph without
// contours such as a space. When filling, the first contour with points is the outer one and later
// ones are inner contours.
void OvOutlineGlyph::build(std::vector<OvVec2<float>>& vertices, std::vector<uint32_t>& indices,
                           std::vector<OvPolygonBuffer*>& polygonBuffers, bool filled)
{
  OvGraphics::OvGLUTriangulator<float, OvVec2<float>, OvGraphics::OvPermutation01> triangulator;
  OvPolygonBuffer* buffer = OvPolygonBuffer::create();
  unsigned first = 0;
  bool outer = true;
  for (uint16_t contourEnd : mContourEnds) {
    const unsigned last = contourEnd;
    if (last < first || last >= mPoints.size())
      break;
    decomposeContour(first, last);
    first = last + 1;
    if (mContour.empty())
      continue;
    if (!filled) {
      const uint32_t base = uint32_t(vertices.size());
      const uint32_t start = uint32_t(indices.size());
      for (size_t k = 0; k < mContour.size(); ++k) {
        vertices.push_back(mContour[k]);
        indices.push_back(base + uint32_t(k));
      }
      // Repeating the first index closes the strip: a contour of 4 points after 10 existing
      // vertices gives 10, 11, 12, 13, 10, a range of 5.
      indices.push_back(base);
      buffer->insertPolygonIndexRange(
          OvPolygonIndexRange(OvPolygonIndexRange::eLineStrip, start, uint32_t(mContour.size() + 1)),
          buffer->getNbPolygonIndexRanges());
    } else if (outer) {
      triangulator.setOuterContour(mContour);
      outer = false;
    } else {
      triangulator.addInnerContour(mContour);
    }
    mContour.clear();
  }
  if (filled && !outer && triangulator.triangulate()) {
    // The triangles index the triangulator's own vertices, so these are copied whole and base is
    // added to each index.
    const uint32_t base = uint32_t(vertices.size());
    const uint32_t start = uint32_t(indices.size());
    vertices.insert(vertices.end(), triangulator.getVertices().begin(), triangulator.getVertices().end());
    for (const auto& triangle : triangulator.getTriangles())
      for (unsigned k = 0; k < 3; ++k)
        indices.push_back(base + triangle[k]);
    const uint32_t count = uint32_t(indices.size()) - start;
    if (count > 0)
      buffer->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, start, count), 0);
  }
  polygonBuffers.push_back(buffer);
}

// --- outlined loader --------------------------------------------------------------------------

OvOutlinedFontLoader::OvOutlinedFontLoader(OvFont* font, FT_Face face, bool outline, bool filled)
  : mFace(face)
  , mPointSize(0)
  , mPixelSize(0)
  , mOutline(outline)
  , mFilled(filled)
  , mCurrentSet(0)
{
  // Without a format both sizes stay 0, which initialize refuses.
  if (font != nullptr && font->getFontFormat() != nullptr) {
    mPointSize = font->getFontFormat()->getPointSize();
    mPixelSize = font->getFontFormat()->getPixelSize();
  }
}

// Buffers that no font has taken, as after a load that stopped early, are still the loader's to
// destroy.
OvOutlinedFontLoader::~OvOutlinedFontLoader()
{
  for (OvPolygonBuffer* buffer : mPolygonBuffers)
    if (buffer != nullptr && buffer->getNbReferences() <= 0)
      buffer->destroy(true);
}

bool OvOutlinedFontLoader::initialize()
{
  // A size in pixels is the face's size in pixels, as for textured fonts. FreeType quietly
  // makes a size of 0 one point and cuts pixel sizes above 65535 to 65535: such a font would
  // not have the size asked for, so these sizes are refused like the point sizes FreeType
  // refuses itself.
  const bool settable = mPointSize > 0 || (mPixelSize > 0 && mPixelSize <= 0xFFFF);
  // A point size takes precedence over a pixel size. FT_Set_Char_Size wants 26.6 units: 12 points
  // become 768, which at 300 dpi is 50 pixels.
  const FT_Error error = !settable ? FT_Err_Invalid_Pixel_Size
                         : mPointSize == 0
                             ? freeType().FT_Set_Pixel_Sizes(mFace, FT_UInt(mPixelSize), FT_UInt(mPixelSize))
                             : freeType().FT_Set_Char_Size(mFace, 0, FT_F26Dot6(mPointSize) * 64, 300, 300);
  if (error != 0) {
    OvFoundation::OvException::create("OvFontLoaderPlugin: Unable to set font size.");
    return false;
  }
  return true;
}

void OvOutlinedFontLoader::prepareFont(OvFont* font)
{
  // With both styles, set 0 holds the outlines and set 1 the filled faces; a single style is set
  // 0.
  setNbSets(font, (mOutline ? 1u : 0u) + (mFilled ? 1u : 0u));
  mCurrentSet = 0;
}

// Reads the glyph from the face's slot, so FT_Load_Glyph has to come first; the code itself is not
// needed. A glyph already built in this set gets a new buffer with the ranges of the first one, so
// codes that share a glyph share its vertices and indices.
void OvOutlinedFontLoader::loadGlyph(unsigned, OvFont* font, const OvFont::OvFontParameter& parameter)
{
  const std::pair<unsigned, unsigned> key(mFace->glyph->glyph_index, mCurrentSet);
  const auto built = mBuiltGlyphs.find(key);
  if (built != mBuiltGlyphs.end()) {
    OvPolygonBuffer* buffer = OvPolygonBuffer::create();
    const OvPolygonBuffer& first = *mPolygonBuffers[built->second];
    for (unsigned i = 0; i < first.getNbPolygonIndexRanges(); ++i)
      buffer->insertPolygonIndexRange(first.getPolygonIndexRange(i), i);
    mPolygonBuffers.push_back(buffer);
  } else {
    OvOutlineGlyph glyph(mFace->glyph, int(parameter.mNbSubdivisions));
    const bool filled = mOutline && mFilled ? mCurrentSet == 1 : mFilled;
    glyph.build(mVertices, mIndices, mPolygonBuffers, filled);
    mBuiltGlyphs.emplace(key, mPolygonBuffers.size() - 1);
  }
  const FT_Glyph_Metrics& metrics = mFace->glyph->metrics;
  OvFont::OvGlyph record;
  record.mWidth = float(metrics.width) * cOutlineScale;
  record.mHeight = float(metrics.height) * cOutlineScale;
  record.mHorizontalAdvance = float(metrics.horiAdvance) * cOutlineScale;
  record.mVerticalAdvance = float(metrics.vertAdvance) * cOutlineScale;
  record.mVerticalBearing = float(metrics.horiBearingY) * cOutlineScale;
  pushGlyph(font, record);
}

bool OvOutlinedFontLoader::loadFont(OvFont* font, const OvFont::OvFontParameter&) const
{
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P2f"), uint32_t(mVertices.size()), true);
  OvGraphics::OvIndexBuffer* indices =
      OvGraphics::OvIndexBuffer::create(OvFoundation::UInt, uint32_t(mIndices.size()), true);
  if (vertices == nullptr || indices == nullptr || vertices->getNbVertices() != mVertices.size() ||
      indices->getNbIndices() != mIndices.size())
    return false;
  OvGraphics::OvAttributeArray* positions = vertices->editAttributeArray(0);
  for (unsigned i = 0; i < mVertices.size(); ++i) {
    const float position[2] = {mVertices[i].x / cOutlineDivisor, mVertices[i].y / cOutlineDivisor};
    std::memcpy((*positions)[i], position, sizeof(position));
  }
  if (!mIndices.empty())
    indices->setIndices(0, mIndices.data(), uint32_t(mIndices.size()));
  setVertexBuffer(font, vertices);
  setIndexBuffer(font, indices);
  // The sets were loaded one after the other with the same codes, so the second half belongs to
  // set 1: of 6 buffers for 3 codes, 0 to 2 are outlines and 3 to 5 filled faces.
  const size_t n = mPolygonBuffers.size();
  for (size_t i = 0; i < n; ++i)
    pushPolygonBuffer(font, mPolygonBuffers[i], mOutline && mFilled && i >= n / 2 ? 1u : 0u);
  // One shader per set: with both sets the outlines are black over the faces; the last
  // material made is lit by its emission alone, in white.
  const OvFoundation::OvColor black(0.0f, 0.0f, 0.0f, 1.0f);
  std::vector<OvGraphics::OvShader*> shaders;
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  shaders.push_back(OvGraphics::OvShader::create());
  shaders.back()->setMaterial(material);
  if (mOutline && mFilled) {
    material->setDiffuseRGB(black);
    material = OvGraphics::OvMaterial::create();
    shaders.push_back(OvGraphics::OvShader::create());
    shaders.back()->setMaterial(material);
  }
  // Here material is the one made last: that of the filled set when there are two, else that of
  // the only set.
  material->setAmbientRGB(black);
  material->setDiffuseRGB(black);
  material->setSpecularRGB(black);
  material->setEmissiveRGB(OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f));
  material->setOpacity(1.0f);
  for (unsigned set = 0; set < shaders.size(); ++set) {
    setShader(font, shaders[set], set);
    // A shader no set took (a font without render data) ends here.
    if (shaders[set]->getNbReferences() <= 0)
      shaders[set]->destroy(true);
  }
  return true;
}

} // namespace OvGraphics::Codecs
