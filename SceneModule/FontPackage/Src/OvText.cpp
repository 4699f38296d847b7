/*
 * Holds a string with a font in each of two slots and works out its line count, size and bound for
 * layout, picking and drawing. The setters store their input and mark the derived values stale;
 * the getters compute them on demand and keep them behind the mBoundValid, mSizeValid and
 * mNbLinesValid flags. Glyph metrics are unscaled, and each font's text scale turns them into text
 * units, in which the bound is built before mFrame places it. The bound builds on the size and the
 * line widths and follows the layout used for drawing, so that picking agrees with what is seen.
 */
#include "FontPackage/OvText.h"
#include "FontPackage/Src/OvGlyphCodes.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontDecoration.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace OvGraphics {

namespace {

// Width (sum of advances) and vertical extent of the characters of the bytes [first, last) in
// one font, unscaled.
OvFoundation::OvVec3<double> measure(const OvFont& font, const std::string& text, size_t first, size_t last)
{
  // A line feed closes a line: advances 5 and 6, a line feed and 7 give a width of 11. The height
  // is that of one line over the glyphs of all lines, not of the whole block: a bearing of 8 and
  // another glyph with bearing 7 and height 10 give 8 - (-3) = 11.
  double width = 0.0;
  double widest = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  Detail::OvGlyphCodeReader reader(text, first, last);
  uint32_t code = 0;
  while (reader.next(code)) {
    if (code == '\n') {
      widest = std::max(widest, width);
      width = 0.0;
      continue;
    }
    const OvFont::OvGlyph& glyph = font.getGlyph(code);
    width += glyph.mHorizontalAdvance;
    top = std::max(top, double(glyph.mVerticalBearing));
    bottom = std::min(bottom, double(glyph.mVerticalBearing) - glyph.mHeight);
  }
  widest = std::max(widest, width);
  return OvFoundation::OvVec3<double>(widest, top - bottom, 0.0);
}

// Lowers `low` to the bottom of the lowest glyph of the text's lines in one font, in text
// units: line n's baseline lies n line steps below line 0's, the step of the text layout for a
// text of height H.
void lowestGlyph(const OvFont& font, const std::string& text, double H, double& low)
{
  const double scale = font.getTextScale();
  // A zero scale would divide H by zero below.
  if (scale == 0.0)
    return;
  // The step is a whole number of unscaled units: for H = 30, a scale of 2 and a spacing of 1.5,
  // ceil(-22.5) = -22 gives a step of 44, and widenToGlyphGeometry moves penY by the same -22.
  const double step = -std::ceil(-(H / scale) * font.getLineSpacing()) * scale;
  double baseline = 0.0;
  Detail::OvGlyphCodeReader reader(text);
  uint32_t code = 0;
  while (reader.next(code)) {
    if (code == '\n') {
      baseline -= step;
      continue;
    }
    const OvFont::OvGlyph& glyph = font.getGlyph(code);
    const double depth = std::max(0.0, double(glyph.mHeight) - glyph.mVerticalBearing) * scale;
    low = std::min(low, baseline - depth);
  }
}

// Widens [low, high] (x and y, in text units) to the glyph geometry of one font as the text
// section lays it out: a glyph's quad may reach past its advance (the left bearing of a "j",
// the overhang of a "_" or of an italic letter).
void widenToGlyphGeometry(const OvText& text, const std::vector<double>& lineWidths, const OvFont& font,
                          OvFoundation::OvVec3<double>& low, OvFoundation::OvVec3<double>& high)
{
  auto lineWidth = [&](unsigned line) { return line < lineWidths.size() ? lineWidths[line] : 0.0; };
  const double scale = font.getTextScale();
  const OvVertexBuffer* vertices = font.getVertexBuffer();
  const OvIndexBuffer* indices = font.getIndexBuffer();
  if (scale == 0.0 || vertices == nullptr || indices == nullptr || vertices->getNbAttributes() < 1)
    return;
  const OvAttributeArray* positions = vertices->getAttributeArray(0);
  if (positions == nullptr)
    return;
  const OvFont::OvFontParameter& parameter = font.getParameter();
  const OvFoundation::OvVec3<double>& size = text.getSize();
  const double justification = font.getTextJustification();
  const double spacing = font.getLineSpacing();
  unsigned line = 0;
  // Justification shares out the room left beside the line: a text width of 100, a line of 60, a
  // justification of 0.5 and a scale of 2 start the pen at 10 unscaled units.
  double penX = std::floor((size[0] - lineWidth(0)) * justification / scale);
  double penY = 0.0;
  Detail::OvGlyphCodeReader reader(text.getText());
  uint32_t code = 0;
  while (reader.next(code)) {
    if (code == '\n') {
      ++line;
      penX = std::floor((size[0] - lineWidth(line)) * justification / scale);
      penY += std::ceil(-(size[1] / scale) * spacing);
      continue;
    }
    // No polygon buffer is asked for when a code lies outside the font's range, but such a code
    // still moves the pen below.
    const OvPolygonBuffer* glyph =
        code >= parameter.mStartIndex && code <= parameter.mEndIndex ? font.getPolygonBuffer(code, 0) : nullptr;
    if (glyph != nullptr && glyph->getNbPolygonIndexRanges() > 0) {
      const OvPolygonIndexRange& range = glyph->getPolygonIndexRange(0);
      for (uint32_t i = range.getStartIndex(); i < range.getStartIndex() + range.getNbIndices(); ++i) {
        // An index range that reaches past the buffer is cut off there, and an index without a
        // vertex is skipped.
        if (i >= indices->getNbIndices())
          break;
        const uint32_t source = indices->getIndex(i);
        if (source >= vertices->getNbVertices())
          continue;
        float position[2];
        std::memcpy(position, (*positions)[source], sizeof(position));
        const double x = (double(float(double(position[0]) + penX))) * scale;
        const double y = (double(float(double(position[1]) + penY))) * scale;
        low[0] = std::min(low[0], x);
        high[0] = std::max(high[0], x);
        low[1] = std::min(low[1], y);
        high[1] = std::max(high[1], y);
      }
    }
    // The advance is the larger of the two fonts', so the glyphs of both slots stay in step.
    penX += text.getGlyphHorizontalAdvance(code);
  }
}

// Works component by component: the width may come from one font and the height from the other.
void maximize(OvFoundation::OvVec3<double>& into, const OvFoundation::OvVec3<double>& value)
{
  for (unsigned k = 0; k < 3; ++k)
    into[k] = std::max(into[k], value[k]);
}

} // namespace

OvText::OvText()
  : mNbLines(1)
  , mBound(new OvFoundation::OvBox<double>)
  , mSize(0.0, 0.0, 0.0)
  , mBoundValid(false)
  , mSizeValid(false)
  , mNbLinesValid(false)
  , mBatchPrimitivesBuilt(false)
{
}

OvText::~OvText()
{
  mBound.reset();
  releaseBatchPrimitive();
  for (OvGraphicsObjectPointer<OvFont>& font : mFonts)
    font = nullptr;
}

OvText* OvText::create()
{
  OvText* text = new OvText;
  if (!text->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*text);
  return text;
}

OvText* OvText::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvText*>(object) : nullptr;
}

void OvText::setText(const std::string& text)
{
  // The caller may pass mText itself; nothing is copied then, but the derived values are still
  // dropped.
  if (&text != &mText)
    mText = text;
  incrementVersion();
  mBoundValid = false;
  mNbLinesValid = false;
  boundInvalidSignal();
  mSizeValid = false;
  releaseBatchPrimitive();
}

// Changes the slot and nothing else: setFont and read have to drop the derived values themselves.
void OvText::storeFont(OvFont* font, unsigned slot)
{
  mFonts[slot].reset(font);
}

void OvText::setFont(OvFont* font, unsigned slot)
{
  // The same font is ignored even when its scale has changed, which is why
  // OvShape2DText::setFontScale takes the font out and puts it back to have the size computed
  // again. The line count does not depend on the fonts and stays valid.
  if (mFonts[slot].get() == font)
    return;
  storeFont(font, slot);
  incrementVersion();
  mBoundValid = false;
  boundInvalidSignal();
  mSizeValid = false;
  releaseBatchPrimitive();
}

void OvText::setFrame(const OvFoundation::OvMat4<double>& frame)
{
  // The frame only places the bound, so the size and the line count stay valid.
  mFrame = frame;
  invalidateBound();
}

void OvText::releaseBatchPrimitive() const
{
  for (OvGraphicsObjectPointer<OvPrimitive>& primitive : mBatchPrimitives)
    primitive = nullptr;
  mBatchPrimitivesBuilt = false;
}

void OvText::evaluateNbLines() const
{
  // A text without line feeds, the empty one included, has 1 line; a single line feed at the end
  // makes 2.
  mNbLines = 1 + uint32_t(std::count(mText.begin(), mText.end(), '\n'));
}

unsigned OvText::getNbLines() const
{
  if (!mNbLinesValid) {
    evaluateNbLines();
    mNbLinesValid = true;
  }
  return mNbLines;
}

void OvText::evaluateSize() const
{
  mSize = OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  for (const OvFont* font : getSlotFonts()) {
    if (font == nullptr)
      continue;
    OvFoundation::OvVec3<double> size = measure(*font, mText, 0, mText.size());
    const double scale = font->getTextScale();
    size[0] *= scale;
    size[1] *= scale;
    maximize(mSize, size);
  }
  mSize[2] = 0.0;
}

const OvFoundation::OvVec3<double>& OvText::getSize() const
{
  if (!mSizeValid) {
    evaluateSize();
    mSizeValid = true;
  }
  return mSize;
}

OvFoundation::OvVec3<double> OvText::getLineSize(unsigned line) const
{
  const OvFoundation::OvVec3<double> none(0.0, 0.0, 0.0);
  if (mText.empty())
    return none;
  // Line n starts after the n-th byte 10; a text that starts with one has an empty line 0.
  size_t start = 0;
  for (unsigned n = 0; n < line; ++n) {
    const size_t end = mText.find('\n', start);
    if (end == std::string::npos)
      return none;
    start = end + 1;
  }
  if (start >= mText.size())
    return none;
  size_t end = mText.find('\n', start);
  if (end == std::string::npos)
    end = mText.size();
  return measureLine(start, end);
}

// A text that is not empty has one entry per line, matching getNbLines: ab and a line feed give
// the width of ab and then 0. The widths are in text units, so they can be subtracted from the
// width of getSize.
std::vector<double> OvText::getLineWidths() const
{
  std::vector<double> widths;
  if (mText.empty())
    return widths;
  size_t start = 0;
  while (true) {
    size_t end = mText.find('\n', start);
    const bool last = end == std::string::npos;
    if (last)
      end = mText.size();
    widths.push_back(start < mText.size() ? measureLine(start, end)[0] : 0.0);
    if (last)
      break;
    start = end + 1;
  }
  return widths;
}

// Measures the bytes from start up to, but not including, end, and scales each font's result
// before taking the larger values.
OvFoundation::OvVec3<double> OvText::measureLine(size_t start, size_t end) const
{
  const OvFoundation::OvVec3<double> none(0.0, 0.0, 0.0);
  if (end == start)
    return none;
  OvFoundation::OvVec3<double> result = none;
  for (const OvFont* font : getSlotFonts()) {
    if (font == nullptr)
      continue;
    OvFoundation::OvVec3<double> size = measure(*font, mText, start, end);
    const double scale = font->getTextScale();
    for (unsigned k = 0; k < 3; ++k)
      size[k] *= scale;
    maximize(result, size);
  }
  return result;
}

float OvText::getVerticalOffset() const
{
  // Each font gives the depth of its deepest glyph, and the smaller of the two counts: a depth of
  // 3 at scale 2 and one of 4 at scale 1 give 4. Depth is positive downwards. The flag keeps
  // FLT_MAX from getting out when both slots are empty.
  float result = FLT_MAX;
  bool any = false;
  for (const OvFont* font : getSlotFonts()) {
    if (font == nullptr)
      continue;
    any = true;
    float depth = 0.0f;
    Detail::OvGlyphCodeReader reader(mText);
    uint32_t code = 0;
    while (reader.next(code)) {
      const OvFont::OvGlyph& glyph = font->getGlyph(code);
      depth = std::max(depth, glyph.mHeight - glyph.mVerticalBearing);
    }
    result = std::min(result, depth * font->getTextScale());
  }
  return any ? result : 0.0f;
}

float OvText::getGlyphHorizontalAdvance(unsigned code) const
{
  // No text scale is applied here, unlike in getSize; widenToGlyphGeometry scales the pen position
  // afterwards. Starting from the lowest float lets a negative advance through.
  float result = -FLT_MAX;
  bool any = false;
  for (const OvFont* font : getSlotFonts())
    if (font != nullptr) {
      any = true;
      result = std::max(result, font->getGlyphHorizontalAdvance(code));
    }
  return any ? result : 0.0f;
}

void OvText::evaluateBound() const
{
  // Without a font the bound stays null, which OvShape2DText::getBound tests for before reading
  // its corners.
  mBound->setNull();
  const std::vector<double> lineWidths = getLineWidths();
  for (const OvFont* font : getSlotFonts()) {
    if (font == nullptr)
      continue;
    const OvFoundation::OvVec3<double>& size = getSize();
    const double W = size[0];
    const double H = size[1];
    // The box starts as that of the first line, from the baseline up by H; the steps below only
    // widen it until the origin moves it.
    OvFoundation::OvVec3<double> low(0.0, 0.0, 0.0);
    OvFoundation::OvVec3<double> high = size;
    // The glyphs reach below the baseline, and the lines after the first go down from it as
    // the text section lays them out: the box takes in the lowest glyph of every line.
    lowestGlyph(*font, mText, H, low[1]);
    widenToGlyphGeometry(*this, lineWidths, *font, low, high);
    // The decorations are placed as the text section draws them: in text units, over every
    // line, from below the deepest glyph, with their offsets in text heights.
    const double v = font->getNbDecorations() > 0 ? double(getVerticalOffset()) : 0.0;
    // C is the drop of the lines after the first: 3 lines with H = 20 and a spacing of 1.5 give
    // 60, a single line gives 0.
    const double C = std::ceil((double(getNbLines()) - 1.0) * H * font->getLineSpacing());
    for (unsigned d = 0; d < font->getNbDecorations(); ++d) {
      const OvFontDecoration* decoration = font->getDecoration(d);
      if (decoration == nullptr)
        continue;
      const double lo = decoration->getXLeftOffset();
      const double hi = decoration->getXRightOffset();
      // With that C and H, offsets of -0.25 and 0.25 and v = 4, the height is 60 + 20 + 10 = 90
      // and y0 is 15 - 4 - 80 + 0.375 = -68.625, so a piece vertex at y = 1 lands at 21.375.
      const double height = C + H + (hi - lo) * H;
      const double y0 = (lo + 1.0) * H - v - (C + H) + 0.375;
      // The end pieces scale with the text height while the centre stretches with the width: for W
      // = 100 and the same offsets, centre vertices from x = 0 to 1 run from -4.625 over 110 units
      // to 105.375, which is where the right piece has its x = 0.
      const double xScale[3] = {H, W + (hi - lo) * H, H};
      const double xShift[3] = {H * lo + 0.375, H * lo + 0.375, H * hi + W + 0.375};
      const OvPrimitive* pieces[3] = {decoration->getLeftPrimitive(), decoration->getCenterPrimitive(),
                                      decoration->getRightPrimitive()};
      for (unsigned p = 0; p < 3; ++p) {
        if (pieces[p] == nullptr)
          continue;
        const OvFoundation::OvVec3<double> pmin = pieces[p]->getMinVertexPosition();
        const OvFoundation::OvVec3<double> pmax = pieces[p]->getMaxVertexPosition();
        const double x[2] = {xShift[p] + xScale[p] * pmin[0], xShift[p] + xScale[p] * pmax[0]};
        const double y[2] = {y0 + height * pmin[1], y0 + height * pmax[1]};
        // Lines and points are drawn as wide as the piece's point size, half of it on each side
        // of their vertices (text units are pixels when the text is drawn as designed).
        const float thickness = pieces[p]->getPointSize();
        const double half = thickness > 0.0f ? 0.5 * double(thickness) : 0.0;
        // Both ends are compared because a negative scale would swap them.
        low[0] = std::min({low[0], x[0] - half, x[1] - half});
        high[0] = std::max({high[0], x[0] + half, x[1] + half});
        low[1] = std::min({low[1], y[0] - half, y[1] - half});
        high[1] = std::max({high[1], y[0] + half, y[1] + half});
        low[2] = std::min(low[2], pmin[2]);
        high[2] = std::max(high[2], pmax[2]);
      }
    }
    // The origin moves the text by a part of its size, as the text section draws it.
    const OvFoundation::OvVec3<float>& origin = font->getTextOrigin();
    for (unsigned k = 0; k < 3; ++k) {
      // An origin of 0.5 on a width of 100 moves the box 50 to the left; the size has no depth, so
      // z does not move.
      const double shift = double(origin[k]) * size[k];
      low[k] -= shift;
      high[k] -= shift;
    }
    OvFoundation::OvBox<double> local;
    local.setMinMax(low, high);
    OvFoundation::OvBox<double> placed;
    // The origin shift is in text units and so comes before the frame; the fonts' boxes are merged
    // once placed.
    placed.localToWorld(local, mFrame);
    mBound->merge(placed);
  }
}

// The reference is to the cached box, so its contents change when the bound is next computed.
const OvFoundation::OvVolume<double>& OvText::getBound() const
{
  if (!mBoundValid) {
    evaluateBound();
    mBoundValid = true;
  }
  return *mBound;
}

namespace {

OvIntersected* createRecord(const OvIntersectionContext& context)
{
  return context.createIntersected != nullptr ? context.createIntersected() : OvIntersected::create();
}

} // namespace

unsigned OvText::frustumIntersect(const OvFoundation::OvFrustum<double>& frustum, std::vector<OvIntersected*>& result,
                                  const OvIntersectionContext& context) const
{
  // The test is against the placed bound, not the glyphs, so a text adds at most one record. The
  // frustum has to be in the space that mFrame maps to.
  OvFoundation::OvBox<double> box;
  box = getBound();
  const OvFoundation::OvVolumeIntersectionState state = frustum.intersects(box);
  if (state != OvFoundation::eIntersecting && state != OvFoundation::eInside)
    return 0;
  OvIntersected* record = createRecord(context);
  if (record == nullptr)
    return 0;
  result.push_back(record);
  return 1;
}

unsigned OvText::rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& result,
                              const OvIntersectionContext& context) const
{
  OvFoundation::OvVec3<double> normal;
  const double distance = ray.intersectWithVolume(getBound(), normal);
  // A negative distance means that the ray misses the bound.
  if (distance < 0.0)
    return 0;
  OvIntersected* record = createRecord(context);
  if (record == nullptr)
    return 0;
  result.push_back(record);
  record->setNormal(normal);
  record->setOrigin(ray.getOrigin());
  record->setDistance(float(distance));
  record->setPosition(ray.getOrigin() + ray.getDirection() * distance);
  return 1;
}

void OvText::render(OvGraphicsDevice& device) const
{
  device.drawText(*this);
}

OvFoundation::OvStream& OvText::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  for (const OvFont* font : getSlotFonts()) {
    stream.beginField("font");
    // An empty slot is written too, so that read can tell the slots apart by their order.
    stream.writeObject(font);
    stream.endField();
  }
  stream.beginField("text");
  stream.writeQuotedString(mText);
  stream.endField();
  stream.beginField("frame");
  // The flags are stored in a copy, which leaves mFrame untouched in this const method.
  OvFoundation::OvMat4<double> frame = mFrame;
  frame.storeFlagsBeforeSaving();
  stream.writeBeginVectorType();
  // The values go out row by row, as read takes them back: its i = 6 is row 1, column 2.
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column) {
      if (row != 0 || column != 0)
        stream.writeSeparator();
      stream << static_cast<const OvFoundation::OvMat4<double>&>(frame)(row, column);
    }
  stream.writeEndVectorType();
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvText::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  const uint8_t version = stream.getCurrentObjectTypeVersion();
  for (unsigned slot = 0; slot < 2; ++slot)
    if (stream.readField("font")) {
      const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
      // An object that is not a font leaves the slot empty and is disposed of, as no slot holds
      // it. A missing field keeps the slot's present font.
      OvFont* font = OvFont::cast(read.object);
      storeFont(font, slot);
      if (font == nullptr)
        Detail::disposeReadObject(stream, read);
      stream.endField();
    }
  if (stream.readField("text")) {
    std::string text;
    if (stream.readQuotedString(text))
      mText = text;
    stream.endField();
  }
  if (stream.readField("frame")) {
    OvFoundation::OvMat4<double> frame;
    bool complete = stream.readBeginVectorType();
    for (unsigned i = 0; i < 16 && complete; ++i) {
      if (i != 0 && !stream.readSeparator()) {
        complete = false;
        break;
      }
      // Streams of version 0 hold the values as floats, later ones as the doubles that write puts
      // out.
      if (version >= 1) {
        double value = 0.0;
        stream >> value;
        frame(i / 4, i % 4) = value;
      } else {
        float value = 0.0f;
        stream >> value;
        frame(i / 4, i % 4) = value;
      }
    }
    // The frame is taken over only when all sixteen values and the end of the vector were read;
    // otherwise the former one stays.
    if (complete && stream.readEndVectorType()) {
      frame.checkFlagsAfterLoading();
      mFrame = frame;
    }
    stream.endField();
  }
  // storeFont and the assignments above drop no derived values, so they all go here, whether or
  // not each field was found.
  mNbLinesValid = false;
  mSizeValid = false;
  releaseBatchPrimitive();
  invalidateBound();
  return stream;
}

void OvText::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  // A font held in both slots is listed twice.
  for (const OvFont* font : getSlotFonts())
    if (font != nullptr) {
      objects.push_back(font);
      if (recursive)
        font->getSubGraphicsObjects(objects, true);
    }
}

OV_CLASS_DEFINITION(OvText, "OvText", OvGraphicsObject, 1)
{
  OvFoundation::OvType& type = block.getType();
  type.setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvText::create(); });
  block.constructor("create", &OvText::create);
  block.signal("boundInvalidSignal", &OvText::mBoundInvalidSignal, OvFoundation::eAccessReadWrite);
}

} // namespace OvGraphics
