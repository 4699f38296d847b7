/*
 * Builds and streams the line art drawn around text: borders, frames, lines, root signs and
 * arrows. A decoration has up to three primitives, left, centre and right, plus an optional shader
 * and two horizontal offsets. Each shape builder lists 2D points in which the centre piece spans x
 * from 0 to 1, turns them into primitives with one shared helper and hands these to the common
 * create function. Writing and reading go by field name, so both sides must use the same names.
 */
#include "FontPackage/OvFontDecoration.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cstring>

namespace OvGraphics {

namespace {

using Points = std::vector<OvFoundation::OvVec2<float>>;

// Neighbouring entries are adjacent corners, going round the square once, which is the order both
// a line loop and a quad need. The fourth corner joins back to the first, so it is not repeated.
const Points& unitSquare()
{
  static const Points square = {{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
  return square;
}

} // namespace

OvFontDecoration::OvFontDecoration()
  : mXLeftOffset(0.0f)
  , mXRightOffset(0.0f)
{
}

// Left to themselves, the members would be released in the reverse of their declaration order; the
// explicit resets fix the order whatever the declaration says.
OvFontDecoration::~OvFontDecoration()
{
  // The pieces go left to right, then the shader.
  mLeftPrimitive = nullptr;
  mCenterPrimitive = nullptr;
  mRightPrimitive = nullptr;
  mShader = nullptr;
}

void OvFontDecoration::setShader(OvShader* shader)
{
  mShader.reset(shader);
}

void OvFontDecoration::setPiece(OvGraphicsObjectPointer<OvPrimitive>& piece, OvPrimitive* primitive)
{
  piece.reset(primitive);
}

// The object info is created before any piece is attached. The left and right pieces may be null,
// as in most of the builders below. Builders with a margin pass it as a symmetric pair: a margin
// of 2 gives offsets of -2 and 2.
OvFontDecoration* OvFontDecoration::create(OvPrimitive* left, OvPrimitive* center, OvPrimitive* right,
                                           float xLeftOffset, float xRightOffset)
{
  OvFontDecoration* decoration = new OvFontDecoration;
  OvGraphicsObjectManager::createObjectInfo(*decoration);
  decoration->setPiece(decoration->mLeftPrimitive, left);
  decoration->setPiece(decoration->mCenterPrimitive, center);
  decoration->setPiece(decoration->mRightPrimitive, right);
  decoration->mXLeftOffset = xLeftOffset;
  decoration->mXRightOffset = xRightOffset;
  return decoration;
}

OvFontDecoration* OvFontDecoration::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvFontDecoration*>(object)
                                                                        : nullptr;
}

// Makes one primitive that uses the points in the order given: index i refers to vertex i, and a
// single polygon range covers all n of them. Two points with eLines thus give one segment, and
// four with eQuads one quad.
OvPrimitive* OvFontDecoration::buildPrimitiveFromPointSet(const Points& points,
                                                          OvPolygonIndexRange::OvPolygonType polygonType)
{
  const uint32_t n = uint32_t(points.size());
  OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P2f"), n, true);
  // The format holds one attribute of two floats per vertex. The copy takes both from the address
  // of x, so it relies on y following x directly in memory.
  OvAttributeArray* positions = vertices->editAttributeArray(0);
  for (uint32_t i = 0; i < n; ++i)
    std::memcpy((*positions)[i], &points[i].x, 2 * sizeof(float));
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt, n, true);
  for (uint32_t i = 0; i < n; ++i)
    indices->setIndex(i, i);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(polygonType, 0, n), 0);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(polygons);
  // With culling off, a shape shows whichever way its points wind, so builders may list them in
  // either direction.
  primitive->setCullMode(OvPrimitive::eDisabled);
  return primitive;
}

OvFontDecoration* OvFontDecoration::createBorder(float margin, float lineWidth)
{
  // The square, then its corners again, drawn as points.
  Points points = unitSquare();
  // Gives eight vertices: 0 to 3 for the outline and 4 to 7 for the corner points.
  points.insert(points.end(), unitSquare().begin(), unitSquare().end());
  OvPrimitive* center = buildPrimitiveFromPointSet(points, OvPolygonIndexRange::eLineLoop);
  OvPolygonBuffer* polygons = center->editPolygonBuffer();
  // The helper made one loop over all eight vertices, which would go round the square twice. That
  // range is cut down to the first four, and a second range draws the other four as points.
  polygons->setPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eLineLoop, 0, 4), 0);
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 4, 4), 1);
  // A negative width is clamped to a point size of 0.
  center->setPointSize(std::max(0.0f, lineWidth));
  return create(nullptr, center, nullptr, -margin, margin);
}

OvFontDecoration* OvFontDecoration::createFrame(float margin, bool filled)
{
  // The same four corners serve both cases: read as a quad they fill the square, read as a loop
  // they only outline it.
  OvPrimitive* center =
      buildPrimitiveFromPointSet(unitSquare(), filled ? OvPolygonIndexRange::eQuads : OvPolygonIndexRange::eLineLoop);
  return create(nullptr, center, nullptr, -margin, margin);
}

OvFontDecoration* OvFontDecoration::createLine(float height, float lineWidth)
{
  OvPrimitive* center = buildPrimitiveFromPointSet({{0.0f, height}, {1.0f, height}}, OvPolygonIndexRange::eLines);
  center->setPointSize(std::max(0.0f, lineWidth));
  return create(nullptr, center, nullptr, 0.0f, 0.0f);
}

OvFontDecoration* OvFontDecoration::createSqrt(float height, bool withSerifs)
{
  // With height 1 and serifs the left strip runs (-1.25, 0.5), (-1, 0.5), (-0.5, -0.5), (0, 2).
  // The bar then goes from (0, 2) to (1, 2), and the right serif drops from there to (1.05, 1.8).
  // The pieces join only because all three use height + 1 at x = 0 and x = 1; change that value in
  // all of them together.
  Points left;
  if (withSerifs)
    left.emplace_back(-1.25f, 0.5f);
  left.emplace_back(-1.0f, 0.5f);
  left.emplace_back(-0.5f, -0.5f);
  left.emplace_back(0.0f, height + 1.0f);
  OvPrimitive* leftPiece = buildPrimitiveFromPointSet(left, OvPolygonIndexRange::eLineStrip);
  OvPrimitive* center =
      buildPrimitiveFromPointSet({{0.0f, height + 1.0f}, {1.0f, height + 1.0f}}, OvPolygonIndexRange::eLines);
  OvPrimitive* right = withSerifs ? buildPrimitiveFromPointSet({{1.0f, height + 1.0f}, {1.05f, height + 0.8f}},
                                                               OvPolygonIndexRange::eLines)
                                  : nullptr;
  return create(leftPiece, center, right, 0.0f, 0.0f);
}

OvFontDecoration* OvFontDecoration::createVerticalArrow(float arrowHeight, float overhang, float margin)
{
  // The strip goes up the right side, over the tip and down the left, and stays open at the
  // bottom. With overhang 0.25 and arrowHeight 0.5 the sides run from y = -0.25 to 1.25 and the
  // tip is at (0.5, 1.75).
  OvPrimitive* center = buildPrimitiveFromPointSet({{1.0f, -overhang},
                                                    {1.0f, overhang + 1.0f},
                                                    {0.5f, overhang + 1.0f + arrowHeight},
                                                    {0.0f, overhang + 1.0f},
                                                    {0.0f, -overhang}},
                                                   OvPolygonIndexRange::eLineStrip);
  return create(nullptr, center, nullptr, -margin, margin);
}

OvFoundation::OvStream& OvFontDecoration::write(OvFoundation::OvStream& stream) const
{
  // The type version comes first because read takes it back before any field. msType is
  // dereferenced here, so the class must be initialised.
  stream.writeTypeVersion(*msType);
  const std::pair<const char*, const OvPrimitive*> pieces[3] = {{"leftPrimitive", mLeftPrimitive.get()},
                                                                {"centerPrimitive", mCenterPrimitive.get()},
                                                                {"rightPrimitive", mRightPrimitive.get()}};
  for (const auto& piece : pieces) {
    stream.beginField(piece.first);
    stream.writeObject(piece.second);
    stream.endField();
  }
  stream.beginField("shader");
  stream.writeObject(mShader.get());
  stream.endField();
  stream.beginField("xLeftOffset");
  stream << mXLeftOffset;
  stream.endField();
  stream.beginField("xRightOffset");
  stream << mXRightOffset;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvFontDecoration::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  const std::pair<const char*, OvGraphicsObjectPointer<OvPrimitive>*> pieces[3] = {
      {"leftPrimitive", &mLeftPrimitive}, {"centerPrimitive", &mCenterPrimitive}, {"rightPrimitive", &mRightPrimitive}};
  // A field that is not found is skipped and its member keeps the value it had; the same goes for
  // an object that does not cast to a primitive. endField is called only after a successful
  // readField, so the two stay paired.
  for (const auto& piece : pieces)
    if (stream.readField(piece.first)) {
      if (OvPrimitive* primitive = OvPrimitive::cast(stream.createObject(&OvPrimitive::getType())))
        setPiece(*piece.second, primitive);
      stream.endField();
    }
  if (stream.readField("shader")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, &OvShader::getType());
    if (OvShader* shader = OvShader::cast(read.object))
      setShader(shader);
    stream.endField();
  }
  if (stream.readField("xLeftOffset")) {
    stream >> mXLeftOffset;
    stream.endField();
  }
  if (stream.readField("xRightOffset")) {
    stream >> mXRightOffset;
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvFontDecoration, "OvFontDecoration", OvGraphicsObject, 0)
{
  // An object made by the factory gets its object info just as one from create does, but starts
  // with no pieces and with both offsets at 0.
  block.setFactory([]() -> OvFoundation::OvObject* {
    OvFontDecoration* decoration = new OvFontDecoration;
    OvGraphicsObjectManager::createObjectInfo(*decoration);
    return decoration;
  });
  block.constructor("create", &OvFontDecoration::create);
}

} // namespace OvGraphics
