/*
 * Renders the glyphs of a FreeType face into one alpha atlas and turns them into a font's buffers,
 * shader and texture. initialize must come first: it sets the size, prepares the stroker and
 * creates the atlas. loadGlyph then takes one code at a time, reading the glyph currently in the
 * face's slot, and packs it from left to right in rows; the cursor and row height carry over
 * between calls. loadFont comes last, because texture coordinates stay in pixels until the atlas
 * has its final size.
 */
#include "OvStyledFontLoader.h"
#include "OvFreeTypeFunctions.h"

#include "FontPackage/OvFontFormat.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OvGraphics::Codecs {

using OvGraphics::OvFont;

namespace {

// The side of the atlas when no board tells its maximum texture width.
const unsigned cMaxAtlasSide = 2048;

// Gives the smallest power of two that is not below the value, capped at the maximum: 300 gives
// 512, 0 gives 1, and 5000 with a maximum of 2048 gives 2048.
unsigned nextPowerOfTwo(uint64_t value, unsigned maximum)
{
  uint64_t side = 1;
  while (side < value && side < maximum)
    side <<= 1;
  return unsigned(std::min<uint64_t>(side, maximum));
}

// The glyph shader: glyph pixels of alpha 0 are dropped, the others blended over what is drawn
// with the atlas alpha; one texture unit takes the colour from the material and the alpha from
// the atlas.
OvGraphics::OvShader* createGlyphShader(OvGraphics::OvTextureUnitState*& unit)
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setMaterial(OvGraphics::OvMaterial::create());
  OvGraphics::OvAlphaFunction& alpha = shader->editAlphaFunction();
  alpha.setAlphaFunc(OvGraphics::OvAlphaFunction::eNotEqual);
  alpha.setReferenceValue(0.0f);
  shader->enableAlphaFunction();
  OvGraphics::OvBlendFunction& blend = shader->editBlendFunction();
  blend.setSource(OvGraphics::OvBlendFunction::eSrcAlpha);
  blend.setDestination(OvGraphics::OvBlendFunction::eInvSrcAlpha);
  blend.setOperation(OvGraphics::OvBlendFunction::eAdd);
  blend.setSeparateAlphaSource(OvGraphics::OvBlendFunction::eSrcAlpha);
  blend.setSeparateAlphaDestination(OvGraphics::OvBlendFunction::eInvSrcAlpha);
  blend.setSeparateAlphaOperation(OvGraphics::OvBlendFunction::eAdd);
  blend.setSeparateBlending(false);
  shader->enableBlendFunction();
  // The unit goes back to the caller through the reference parameter, so that loadFont can attach
  // the atlas texture to it.
  unit = OvGraphics::OvTextureUnitState::create();
  OvGraphics::OvTextureBlender& blender = unit->editTextureBlender();
  blender.setColorOperation(OvGraphics::OvTextureBlender::eBlendTextureAlpha);
  blender.setFirstColorArgument(OvGraphics::OvTextureBlender::eDiffuse);
  blender.setSecondColorArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setAlphaOperation(OvGraphics::OvTextureBlender::eSelectArg1);
  blender.setFirstAlphaArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondAlphaArgument(OvGraphics::OvTextureBlender::ePrevious);
  unit->enableTextureBlender();
  // "DiffuseMap0" on texture channel 0.
  unit->setTextureSemantic(2);
  unit->setTextureChannel(0);
  shader->insertTextureUnitState(unit, 0xFFFFFFFFu);
  return shader;
}

void report(const char* message)
{
  OvFoundation::OvException::create(message);
}

} // namespace

OvTexturedFontLoader::OvTexturedFontLoader(OvFont* font, FT_Face face, const OvFont::OvFontParameter& parameter)
  : mFace(face)
  , mStroker(nullptr)
  , mParameter(parameter)
  , mSize(0)
  , mImage(nullptr)
  , mCursorX(0)
  , mCursorY(0)
  , mRowHeight(0)
{
  if (font != nullptr && font->getFontFormat() != nullptr) {
    mStyle = font->getFontFormat()->getFontStyle();
    mSize = font->getFontFormat()->getSize();
  }
}

OvTexturedFontLoader::~OvTexturedFontLoader()
{
  if (mStroker != nullptr)
    freeType().FT_Stroker_Done(mStroker);
  // Buffers that never reached the font.
  for (OvGraphics::OvPolygonBuffer* buffer : mPolygonBuffers)
    if (buffer != nullptr && buffer->getNbReferences() <= 0)
      buffer->destroy(true);
  // The atlas is destroyed here only if nothing else holds a reference to it.
  if (mImage != nullptr && mImage->getNbReferences() <= 0)
    mImage->destroy(true);
}

bool OvTexturedFontLoader::initialize()
{
  // A positive size is in points at 300 dots per inch, passed in 64ths: 12 becomes 768, or 50
  // pixels. A negative size is in pixels, so -32 asks for 32. Widening to 64 bits before the sign
  // change keeps the lowest int from overflowing.
  const FT_Error error =
      mSize > 0 ? freeType().FT_Set_Char_Size(mFace, FT_F26Dot6(mSize) * 64, FT_F26Dot6(mSize) * 64, 300, 300)
                : freeType().FT_Set_Pixel_Sizes(mFace, FT_UInt(-int64_t(mSize)), FT_UInt(-int64_t(mSize)));
  if (error != 0) {
    report("OvFontLoaderPlugin: Unable to set font size.");
    return false;
  }
  if (mStyle.getStrokeWidth() > 0.0f) {
    if (freeType().FT_Stroker_New(mFace->glyph->library, &mStroker) != 0) {
      // Null tells the destructor that there is no stroker to release, and loadGlyph that there is
      // no stroke to apply.
      mStroker = nullptr;
      report("OvTexturedGlyph : Unable to create the glyph stroker.");
      return false;
    }
    double radius = double(mStyle.getStrokeWidth()) * 64.0;
    if (mStyle.getStrokeWidthMode() == OvGraphics::OvFontStyle::ePoint)
      radius /= 300.0;
    // FreeType takes the radius in 64ths of a pixel. The cap comes before the cast because a
    // double too large for FT_Fixed has no defined conversion.
    freeType().FT_Stroker_Set(mStroker, FT_Fixed(std::min(radius, 1.0e6)),
                              FT_Stroker_LineCap(mStyle.getStrokeLineCap()),
                              FT_Stroker_LineJoin(mStyle.getStrokeLineJoin()), 0);
  }
  return createImage();
}

bool OvTexturedFontLoader::createImage()
{
  const OvGraphics::OvPixelFormat* format = OvGraphics::OvPixelFormat::create("A8");
  if (format == nullptr) {
    report("OvTexturedFontLoader : Unable to create the pixel format.");
    return false;
  }
  const unsigned maximum = cMaxAtlasSide;
  // Estimates the side of a glyph cell in pixels, stroke included: 12 points count as 48, and a
  // size of -32 as 32. It need not be exact, since loadGlyph enlarges the atlas when glyphs take
  // more room.
  const double s = mSize > 0 ? double(mSize) * 4.0 : -double(mSize);
  const double width = mStyle.getStrokeWidth();
  const double cell = mStyle.getStrokeWidthMode() == OvGraphics::OvFontStyle::ePoint ? width * 4.0 + s : s + width;
  // The range is tested before the cast, so a negative, huge or NaN cell becomes 0 and is refused
  // below. A size of 0 without a stroke ends the same way.
  const uint64_t cellSize = cell >= 1.0 && cell < 65536.0 ? uint64_t(cell) : 0;
  const uint64_t nbCodes = mParameter.getNbCodes();
  // A cell of 0 or one wider than the atlas cannot be laid out in rows.
  if (cellSize == 0 || cellSize > maximum) {
    report("OvTexturedFontLoader : Unable to create the image.");
    return false;
  }
  // The whole range must fit in the largest image: one more glyph would be rendered for
  // nothing.
  const uint64_t perSide = maximum / cellSize;
  // With cells of 48, a side of 2048 holds 42 of them, so a range of more than 1764 codes is
  // refused.
  if (nbCodes > perSide * perSide) {
    report("OvTexturedFontLoader : The glyphs of the range do not fit in the largest image.");
    return false;
  }
  // An empty range counts as one code, so the atlas still has a valid size.
  const uint64_t n = std::max<uint64_t>(nbCodes, 1);
  // The width aims at a square. For 96 codes in cells of 48, the root of 96 * 2304 is about 470,
  // so w is 512; a row then holds 10 cells, 10 rows need 480 pixels, and h is 512 too.
  const unsigned w = nextPowerOfTwo(uint64_t(std::floor(std::sqrt(double(n) * double(cellSize * cellSize)))), maximum);
  const uint64_t perRow = std::max<uint64_t>(w / cellSize, 1);
  const uint64_t rows = (n + perRow - 1) / perRow;
  const unsigned h = nextPowerOfTwo(rows * cellSize, maximum);
  mImage = OvGraphics::OvImage::create(*format, w, h, 0, false, true);
  if (mImage == nullptr) {
    report("OvTexturedFontLoader : Unable to create the image.");
    return false;
  }
  // Pixels that no glyph covers must have alpha 0, the value the glyph shader drops. The byte
  // count relies on A8 taking one byte per pixel.
  std::memset(mImage->editData(), 0, size_t(w) * h);
  return true;
}

// Measures the glyph's box in whole pixels, before a bitmap is allocated for it. The limit is the
// largest atlas side, not the current one, since growImage may still enlarge the atlas. The 64-bit
// differences cannot overflow on extreme coordinates.
bool OvTexturedFontLoader::fitsTheImage(FT_Glyph glyph) const
{
  FT_BBox box;
  freeType().FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
  const int64_t width = int64_t(box.xMax) - box.xMin;
  const int64_t height = int64_t(box.yMax) - box.yMin;
  return mImage != nullptr && width <= int64_t(cMaxAtlasSide) && height <= int64_t(cMaxAtlasSide);
}

// Doubles one side per call and returns false once no side can grow, which ends the loop in
// loadGlyph. A 512 by 512 atlas becomes 512 by 1024 for a narrow glyph, but 1024 by 512 for one
// wider than 512. On failure the current atlas stays in place.
bool OvTexturedFontLoader::growImage(unsigned glyphWidth)
{
  const unsigned width = mImage->getWidth();
  const unsigned height = mImage->getHeight();
  // Wider when the glyph cannot fit a row, taller otherwise (the rows laid out stay).
  unsigned newWidth = width;
  unsigned newHeight = height;
  if ((glyphWidth > width || height >= cMaxAtlasSide) && width < cMaxAtlasSide)
    newWidth = width * 2;
  else if (height < cMaxAtlasSide)
    newHeight = height * 2;
  else
    return false;
  OvGraphics::OvImage* grown =
      OvGraphics::OvImage::create(mImage->getPixelFormat(), newWidth, newHeight, 0, false, true);
  if (grown == nullptr || grown->editData() == nullptr) {
    if (grown != nullptr)
      grown->destroy(true);
    return false;
  }
  unsigned char* pixels = grown->editData();
  std::memset(pixels, 0, size_t(newWidth) * newHeight);
  const unsigned char* old = mImage->getData();
  // Rows are copied one by one because their length may have changed. Each pixel keeps its x and
  // y, so the pixel coordinates already stored in mTexCoords remain valid.
  for (unsigned row = 0; row < height; ++row)
    std::memcpy(pixels + size_t(row) * newWidth, old + size_t(row) * width, width);
  mImage->destroy(true);
  mImage = grown;
  return true;
}

// Each call adds exactly one glyph record to the font and one entry to mPolygonBuffers, null when
// nothing was packed, so the two lists stay in step. Only codes below 256 are rendered; higher
// ones get an empty record.
void OvTexturedFontLoader::loadGlyph(unsigned code, OvFont* font, const OvFont::OvFontParameter&)
{
  bool packed = false;
  if (code < 256) {
    FT_Glyph glyph = nullptr;
    // FT_Get_Glyph makes a copy that belongs to this method. The stroke and bitmap calls below
    // replace it and free the earlier one, so the single FT_Done_Glyph at the end releases
    // whichever is current.
    if (freeType().FT_Get_Glyph(mFace->glyph, &glyph) != 0) {
      report("OvTexturedGlyph : Unable to get the glyph.");
      glyph = nullptr;
    }
    // A failed stroke is only reported, and the glyph goes on to be rendered without it.
    if (glyph != nullptr && mStroker != nullptr && freeType().FT_Glyph_Stroke(&glyph, mStroker, 1) != 0)
      report("OvTexturedGlyph : Unable to apply stroke.");
    bool rendered = false;
    if (glyph != nullptr && !fitsTheImage(glyph)) {
      // A glyph wider or taller than the largest image cannot be placed: it is not rendered (a
      // broken font can declare one of millions of pixels a side).
      report("OvTexturedGlyph : The glyph is larger than the texture: it is left empty.");
    } else if (glyph != nullptr) {
      if (freeType().FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0)
        report("OvTexturedGlyph : Unable to render the glyph to a bitmap.");
      else if (glyph->format != FT_GLYPH_FORMAT_BITMAP)
        report("OvTexturedGlyph : Unable to convert the glyph in bitmap.");
      else
        rendered = true;
    }
    // A null bitmap is packed as a quad of no size, so a code whose rendering failed can still get
    // a polygon buffer.
    FT_BitmapGlyph bitmap = rendered ? reinterpret_cast<FT_BitmapGlyph>(glyph) : nullptr;
    packed = pack(bitmap);
    if (!packed) {
      // Starts a new row one pixel below the tallest glyph of the current one: a row at 0 with a
      // height of 40 is followed by one at 41.
      mCursorX = 0;
      mCursorY += mRowHeight + 1;
      mRowHeight = 0;
      packed = pack(bitmap);
    }
    // A full atlas grows, up to the largest side, until the glyph fits.
    const unsigned glyphWidth = bitmap != nullptr ? bitmap->bitmap.width : 0u;
    // After each growth the current row is tried first, as a wider atlas may have made room in it,
    // and then a new row.
    while (!packed && growImage(glyphWidth)) {
      packed = pack(bitmap);
      if (!packed) {
        mCursorX = 0;
        mCursorY += mRowHeight + 1;
        mRowHeight = 0;
        packed = pack(bitmap);
      }
    }
    if (!packed)
      report("Font : not enough space to fill the texture font.");
    if (glyph != nullptr)
      freeType().FT_Done_Glyph(glyph);
  }
  // A glyph left out of the atlas keeps its metrics: text goes on past it.
  if (code < 256) {
    // Metrics come from the face's slot, which the stroker did not touch, so advances do not
    // include the stroke. FreeType gives them in 64ths of a pixel: 1600 * 0.015625 is 25.
    const FT_Glyph_Metrics& metrics = mFace->glyph->metrics;
    OvFont::OvGlyph record;
    record.mWidth = float(metrics.width) * 0.015625f;
    record.mHeight = float(metrics.height) * 0.015625f;
    record.mHorizontalAdvance = float(metrics.horiAdvance) * 0.015625f;
    record.mVerticalAdvance = float(metrics.vertAdvance) * 0.015625f;
    record.mVerticalBearing = float(metrics.horiBearingY) * 0.015625f;
    pushGlyph(font, record);
  } else {
    // The code keeps its place: later codes stay at their positions.
    pushGlyph(font, OvFont::OvGlyph());
  }
  if (!packed)
    mPolygonBuffers.push_back(nullptr);
}

// Copies one bitmap to the cursor position and records its quad, indices and polygon buffer. When
// it does not fit, it returns false before changing anything, so the caller can move the cursor or
// grow the atlas and try again.
bool OvTexturedFontLoader::pack(FT_BitmapGlyph glyph)
{
  const unsigned atlasWidth = mImage->getWidth();
  const unsigned atlasHeight = mImage->getHeight();
  const unsigned width = glyph != nullptr ? glyph->bitmap.width : 0;
  const unsigned rows = glyph != nullptr ? glyph->bitmap.rows : 0;
  const int pitch = glyph != nullptr ? glyph->bitmap.pitch : 0;
  const float left = glyph != nullptr ? float(glyph->left) : 0.0f;
  const float top = glyph != nullptr ? float(glyph->top) : 0.0f;
  // The sums below are made in 64 bits, so a large cursor plus a large bitmap cannot wrap round
  // and seem to fit.
  const uint64_t x = mCursorX;
  const uint64_t y = mCursorY;
  if (atlasWidth < x + width || atlasHeight < y + rows)
    return false;
  // In pixels until loadFont: the atlas may still grow.
  const float uL = float(x);
  const float vT = float(y);
  const float uR = float(x + width);
  const float vB = float(y + rows);
  // A bitmap of no columns (the glyph of a line of no width) comes without a buffer; a row
  // never gives more bytes than its pitch holds.
  unsigned char* pixels = mImage->editData();
  const size_t copied = std::min(size_t(width), size_t(pitch >= 0 ? pitch : -int64_t(pitch)));
  if (glyph != nullptr && glyph->bitmap.buffer != nullptr && copied > 0)
    for (unsigned r = 0; r < rows; ++r) {
      // A negative pitch means that the rows are stored bottom first: with 3 rows and a pitch of
      // -8, the top row starts at byte 16. Either way the atlas receives the top row first.
      const unsigned char* source = pitch >= 0 ? glyph->bitmap.buffer + size_t(r) * pitch
                                               : glyph->bitmap.buffer + (size_t(rows) - 1 - r) * -pitch;
      std::memcpy(pixels + (y + r) * atlasWidth + x, source, copied);
    }
  // One empty column is left between neighbours, so linear filtering at a glyph's edge does not
  // pick up the next one.
  mCursorX += width + 1;
  mRowHeight = std::max(mRowHeight, rows);
  const uint32_t b = uint32_t(mPositions.size());
  // Corners run top left, top right, bottom right, bottom left. Position y goes up while atlas
  // rows go down, hence top - rows here against y + rows in the texture coordinates.
  mPositions.emplace_back(left, top);
  mPositions.emplace_back(left + float(width), top);
  mPositions.emplace_back(left + float(width), top - float(rows));
  mPositions.emplace_back(left, top - float(rows));
  mTexCoords.emplace_back(uL, vT);
  mTexCoords.emplace_back(uR, vT);
  mTexCoords.emplace_back(uR, vB);
  mTexCoords.emplace_back(uL, vB);
  const uint32_t start = uint32_t(mIndices.size());
  // Two triangles share the diagonal from the first corner to the third: with b at 8, the indices
  // are 8 9 10 and 8 10 11.
  for (uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
    mIndices.push_back(b + offset);
  OvGraphics::OvPolygonBuffer* buffer = OvGraphics::OvPolygonBuffer::create();
  // This range is what the text section later reads to copy the glyph into a batch, so it must
  // cover this glyph's six indices and no others.
  buffer->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, start, 6), 0);
  mPolygonBuffers.push_back(buffer);
  return true;
}

// Moves the gathered geometry into the font's buffers, then gives the font its shader and texture.
// If a buffer is missing or has the wrong size, it returns false before the font is changed.
bool OvTexturedFontLoader::loadFont(OvFont* font, const OvFont::OvFontParameter&) const
{
  OvGraphics::OvVertexBuffer* vertices = OvGraphics::OvVertexBuffer::create(
      OvGraphics::OvVertexFormat::create("P2fT02f"), uint32_t(mPositions.size()), true);
  OvGraphics::OvIndexBuffer* indices =
      OvGraphics::OvIndexBuffer::create(OvFoundation::UInt, uint32_t(mIndices.size()), true);
  if (vertices == nullptr || indices == nullptr || vertices->getNbVertices() != mPositions.size() ||
      indices->getNbIndices() != mIndices.size())
    return false;
  OvGraphics::OvAttributeArray* positions = vertices->editAttributeArray(0);
  OvGraphics::OvAttributeArray* texCoords = vertices->editAttributeArray(1);
  const float atlasWidth = float(mImage->getWidth());
  const float atlasHeight = float(mImage->getHeight());
  for (unsigned i = 0; i < mPositions.size(); ++i) {
    std::memcpy((*positions)[i], &mPositions[i].x, 2 * sizeof(float));
    // The atlas can no longer grow, so pixels become fractions of its final size: pixel 128 of 512
    // gives 0.25.
    const float uv[2] = {mTexCoords[i].x / atlasWidth, mTexCoords[i].y / atlasHeight};
    std::memcpy((*texCoords)[i], uv, 2 * sizeof(float));
  }
  if (!mIndices.empty())
    indices->setIndices(0, mIndices.data(), uint32_t(mIndices.size()));
  setVertexBuffer(font, vertices);
  setIndexBuffer(font, indices);
  // Null entries are passed on too; skipping them would shift the buffers of later codes away from
  // their glyph records.
  for (OvGraphics::OvPolygonBuffer* buffer : mPolygonBuffers)
    pushPolygonBuffer(font, buffer, 0);
  OvGraphics::OvTextureUnitState* unit = nullptr;
  OvGraphics::OvShader* shader = createGlyphShader(unit);
  setShader(font, shader, 0);
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(OvGraphics::OvImageSet(*mImage));
  // Without a texture the font still has its buffers and shader, and the method still returns
  // true.
  if (texture != nullptr) {
    // Clamping keeps filtering at the atlas border from blending in pixels of the opposite side.
    texture->setWrapS(OvGraphics::OvTexture::eClamp);
    texture->setWrapT(OvGraphics::OvTexture::eClamp);
    // The atlas has one level: a mipmap filter would sample levels that do not exist.
    texture->setMinifyFilter(OvGraphics::OvTexture::eMinLinear);
    unit->setTexture(texture);
    setTexture(font, texture);
  }
  // A shader no set took (a font without render data) ends here.
  if (shader->getNbReferences() <= 0)
    shader->destroy(true);
  return true;
}

} // namespace OvGraphics::Codecs
