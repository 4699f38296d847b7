/*
 * Draws up to three overlays for a decorated node: the box of its world bound, the box of its
 * local bound and its coordinate axes. Decorators share the geometries, the default shader and the
 * environment, which are made on first request and kept in static slots. A cleaner listens to
 * those objects and empties a slot when its object is destroyed. At render time each visible
 * overlay gets its matrix and geometry from the node's current state, its command is pushed to the
 * graphics pipe, and then the node itself is rendered. Class initialization has to create the
 * cleaner before objects can be shared, and finalization empties the slots before deleting it.
 */
#include "SceneGraphPackage/OvNodeInfoDecorator.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ViewPackage/OvGraphicsPipe.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace OvScene {

// These slots are plain pointers that do not keep their objects alive: the decorators' own members
// do that. A slot is therefore either null or the address of an object the cleaner is watching,
// and it must be emptied before that address goes stale.
OvGraphics::OvGeometry* OvNodeInfoDecorator::msBoxBoundGeometry = nullptr;
OvGraphics::OvGeometry* OvNodeInfoDecorator::msPointBoxBoundGeometry = nullptr;
OvGraphics::OvGeometry* OvNodeInfoDecorator::msLocalFrameGeometry = nullptr;
OvGraphics::OvShader* OvNodeInfoDecorator::msShader = nullptr;
OvGraphics::OvEnvironment* OvNodeInfoDecorator::msEnvironment = nullptr;
// Unlike the slots above, this one is owned by the class: initializeGraphicsObjectCleaner
// allocates it and finalizeGraphicsObjectCleaner deletes it.
OvNodeInfoDecorator::OvGraphicsObjectCleaner* OvNodeInfoDecorator::msGraphicsObjectCleaner = nullptr;

namespace {
typedef OvFoundation::OvSlot4<OvNodeInfoDecorator::OvGraphicsObjectCleaner, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvInfoCleanerSlot;
typedef OvFoundation::OvVec3<double> OvVec3d;
typedef OvFoundation::OvMat4<double> OvMat4d;

// write and read both use these names to mark the stream fields. Renaming one would make read pass
// over the flag in streams written with the old name.
const char* const cAxisAlignedBoundVisibleField = "axisAlignedBoundVisible";
const char* const cLocalBoundVisibleField = "localBoundVisible";
const char* const cLocalFrameVisibleField = "localFrameVisible";
// The frame's axes against the size of the bound: the single-precision 0.6.
const double cFrameScale = double(0.6f);

struct OvInfoPoint
{
  float u;
  float v;
};

// Translate(p)·Scale(s).
OvMat4d placement(const OvVec3d& position, const OvVec3d& scale)
{
  OvMat4d matrix;
  matrix.setTranslationRotationScale(position, OvFoundation::OvQuat<double>(), scale);
  return matrix;
}

// The size and the minimum corner of the box that a bound is drawn as: the box itself, the
// cube around a sphere (centred on it, or, for a local bound, standing on y = 0 around the
// origin), the unit box at the origin for anything else.
void boxOf(const OvFoundation::OvVolume<double>& bound, bool localSphere, OvVec3d& scale, OvVec3d& position)
{
  // These defaults are the answer for a bound that is neither sphere nor box, so the outputs are
  // set on every path.
  scale = OvVec3d(1.0, 1.0, 1.0);
  position = OvVec3d(0.0, 0.0, 0.0);
  if (bound.getType() == OvFoundation::eSphere) {
    const double r = std::fabs(bound.getRadius());
    // For radius 2 and centre (5, 0, 0), the scale is 4 on each axis and the position (3, -2, -2),
    // so the cube spans 3 to 7 in x. With localSphere the centre is not read: the position is (-2,
    // 0, -2) and the cube spans 0 to 4 in y.
    scale = OvVec3d(2.0 * r, 2.0 * r, 2.0 * r);
    position = localSphere ? OvVec3d(-r, 0.0, -r) : bound.getCenter() - OvVec3d(r, r, r);
  } else if (bound.getType() == OvFoundation::eBox) {
    const OvFoundation::OvBox<double>& box = static_cast<const OvFoundation::OvBox<double>&>(bound);
    scale = box.getSize();
    position = box.getMinimum();
  }
}

// Packs one vertex array, one index array and the ranges into a primitive. nbVertices counts
// vertices, not floats, so it must agree with the format: three floats each for "P3f", six for
// "P3fNf". The prefix only names the three buffers.
OvGraphics::OvPrimitive* makePrimitive(const char* name, const char* format, const std::vector<float>& vertices,
                                       uint32_t nbVertices, const std::vector<uint32_t>& indices,
                                       const std::vector<OvGraphics::OvPolygonIndexRange>& ranges,
                                       OvGraphics::OvPrimitive::OvPolygonMode mode, float pointSize,
                                       const std::string& prefix)
{
  OvGraphics::OvVertexBuffer* vertexBuffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create(format), 0, true);
  vertexBuffer->setName(prefix + "VertexBuffer");
  vertexBuffer->addVertices(vertices.data(), nbVertices);
  // Indices are stored in eight bits, so no geometry built here may have more than 256 vertices.
  // The largest, the frame, has 61.
  OvGraphics::OvIndexBuffer* indexBuffer = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt8, 0, true);
  indexBuffer->setName(prefix + "IndexBuffer");
  for (uint32_t index : indices)
    indexBuffer->addIndex(index);
  OvGraphics::OvPolygonBuffer* polygonBuffer = OvGraphics::OvPolygonBuffer::create();
  polygonBuffer->setName(prefix + "PolygonBuffer");
  for (const OvGraphics::OvPolygonIndexRange& range : ranges)
    polygonBuffer->insertPolygonIndexRange(range, ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setName(name);
  primitive->setVertexBuffer(vertexBuffer);
  primitive->setIndexBuffer(indexBuffer);
  primitive->setPolygonBuffer(polygonBuffer);
  primitive->setPolygonMode(mode);
  primitive->setPointSize(pointSize);
  return primitive;
}

OvGraphics::OvGeometry* makeGeometry(const char* name, OvGraphics::OvPrimitive* primitive)
{
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->setName(name);
  geometry->insertPrimitive(primitive, ~0u);
  return geometry;
}

// The 24 corners of the six faces of the cube [0, 1]³, each with its face's outward normal.
OvGraphics::OvGeometry* makeBoxGeometry()
{
  // Each row holds the face's normal first, then its four corners in order around the face. That
  // is why the corner loop below starts at 1 and reads the normal from entry 0.
  static const float cFaces[6][5][3] = {
      {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
  };
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  for (const auto& face : cFaces)
    for (unsigned corner = 1; corner < 5; ++corner) {
      vertices.insert(vertices.end(), face[corner], face[corner] + 3);
      vertices.insert(vertices.end(), face[0], face[0] + 3);
      // The size before the push is the next unused number, so the indices run from 0 to 23
      // without sharing. A cube corner appears three times because each copy carries another
      // face's normal.
      indices.push_back(uint32_t(indices.size()));
    }
  return makeGeometry("OvNodeInfoDecorator::sBoundGeometry",
                      makePrimitive("OvNodeInfoDecorator::sBoundPrimitive", "P3fNf", vertices, 24, indices,
                                    {OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, 24)},
                                    OvGraphics::OvPrimitive::eLine, 2.0f, "OvNodeInfoDecorator::sBound"));
}

// A single vertex at the origin, for bounds that have no extent. The transform alone decides where
// it shows.
OvGraphics::OvGeometry* makePointGeometry()
{
  return makeGeometry("OvNodeInfoDecorator::sPointBoundGeometry",
                      makePrimitive("OvNodeInfoDecorator::sPointBoundPrimitive", "P3f", {0.0f, 0.0f, 0.0f}, 1, {0},
                                    {OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::ePoints, 0, 1)},
                                    OvGraphics::OvPrimitive::eLine, 5.0f, "OvNodeInfoDecorator::sPointBound"));
}

// One letter as a triangle strip along a path of (u, v) points in the unit square, each point
// giving two vertices across the path (and, with `tip`, the last one a third on the path),
// turned into a list of triangles. The path's stroke stays inside the square.
void addLetter(const std::vector<OvInfoPoint>& path, bool tip, float u0, float u1, float v0, float v1,
               void (*place)(float u, float v, float out[3]), std::vector<float>& vertices,
               std::vector<uint32_t>& indices)
{
  const float half = 0.09f;
  // A vertex takes six floats, so this is the number of vertices already present and the offset
  // for this letter's indices. In the frame geometry X starts at vertex 4, Y at 32 and Z at 43.
  const uint32_t first = uint32_t(vertices.size() / 6);
  float previous[2] = {0.0f, 0.0f};
  // Stretches a point of the unit square to the letter's rectangle, lets the callback choose the
  // plane, and appends the position with a fixed normal.
  auto emit = [&](float u, float v) {
    float position[3];
    place(u0 + (u1 - u0) * u, v0 + (v1 - v0) * v, position);
    vertices.insert(vertices.end(), position, position + 3);
    vertices.insert(vertices.end(), {1.0f, 0.0f, 0.0f});
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The direction at a point is that of the segment leaving it. The last point has no such
    // segment and uses the one arriving.
    const OvInfoPoint& from = path[i + 1 < path.size() ? i : i - 1];
    const OvInfoPoint& to = path[i + 1 < path.size() ? i + 1 : i];
    float du = to.u - from.u;
    float dv = to.v - from.v;
    const float length = std::sqrt(du * du + dv * dv);
    // The unit vector at right angles to the direction: a path running along (1, 0) gives (0, 1).
    // Two equal neighbouring points have no direction and fall back to (0, 1), which avoids a
    // division by zero.
    float across[2] = {length > 0.0f ? -dv / length : 0.0f, length > 0.0f ? du / length : 1.0f};
    // The same side of the path stays first, so that the band does not twist where it turns.
    if (i > 0 && across[0] * previous[0] + across[1] * previous[1] < 0.0f) {
      // Where X turns back at a corner, the direction goes from about (0.71, -0.71) to (-0.71,
      // 0.71), and the across vector from (0.71, 0.71) to (-0.71, -0.71). Their dot product is -1,
      // so the new one is negated and matches the previous one again.
      across[0] = -across[0];
      across[1] = -across[1];
    }
    previous[0] = across[0];
    previous[1] = across[1];
    // Inside the square: the path is drawn in the square shrunk by the stroke's half width.
    const float u = half + path[i].u * (1.0f - 2.0f * half);
    // A coordinate of 0 becomes 0.09 and 1 becomes 0.91, so adding or subtracting at most 0.09
    // stays between 0 and 1.
    const float v = half + path[i].v * (1.0f - 2.0f * half);
    emit(u + half * across[0], v + half * across[1]);
    emit(u - half * across[0], v - half * across[1]);
  }
  if (tip) {
    const OvInfoPoint& end = path.back();
    // The tip lies half a stroke below the last path point. For Y's foot at v = 0 that is 0.09 -
    // 0.09 = 0, the bottom edge of the square, and the clamp keeps rounding from pushing it below.
    emit(half + end.u * (1.0f - 2.0f * half), std::max(0.0f, half + end.v * (1.0f - 2.0f * half) - half));
  }
  const uint32_t count = uint32_t(vertices.size() / 6) - first;
  // A strip of n vertices gives n - 2 triangles. Writing the test as i + 2 < count avoids the
  // unsigned wrap that count - 2 would have for a count below 2.
  for (uint32_t i = 0; i + 2 < count; ++i) {
    const uint32_t a = first + i;
    // Neighbouring triangles of a strip wind in opposite directions, so each odd one swaps its
    // first two vertices. Starting at vertex 4, the first two triangles are (4, 5, 6) and (6, 5,
    // 7), which wind the same way.
    if (i % 2 == 0)
      indices.insert(indices.end(), {a, a + 1, a + 2});
    else
      indices.insert(indices.end(), {a + 1, a, a + 2});
  }
}

void placeXY(float u, float v, float out[3])
{
  out[0] = u;
  out[1] = v;
  out[2] = 0.0f;
}

// The plane x = 0 is read from +x, where -z runs to the right: the letter's across coordinate
// runs down the Z letter's range, 0.9993 to 1.1007, so that the letter does not read mirrored.
void placeZY(float u, float v, float out[3])
{
  out[0] = 0.0f;
  out[1] = v;
  out[2] = (0.9993f + 1.1007f) - u;
}

// The path of n points from a to b, the end excluded.
void addSegment(std::vector<OvInfoPoint>& path, OvInfoPoint a, OvInfoPoint b, unsigned n)
{
  for (unsigned i = 0; i < n; ++i) {
    const float t = float(i) / float(n);
    path.push_back({a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t});
  }
}

// The origin, the three unit axes' ends, then the letters X (28 vertices, 26 triangles), Y
// (11, 9) and Z (18, 16) beside the axes' ends.
OvGraphics::OvGeometry* makeFrameGeometry()
{
  // Four vertices of six floats, position then normal. The six indices below join the origin to
  // each of the other three as separate lines.
  std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0};
  std::vector<uint32_t> indices = {0, 1, 0, 2, 0, 3};
  const OvInfoPoint topLeft{0, 1}, topRight{1, 1}, bottomLeft{0, 0}, bottomRight{1, 0}, centre{0.5f, 0.5f};

  // X: down one stroke and back to the centre, up to the other top corner, back, and down.
  std::vector<OvInfoPoint> x;
  // The segment counts fix the letter's size: 2 + 2 + 2 + 2 + 2 + 3 points and the final one make
  // 14, hence 28 vertices and 78 indices. Changing a count here means changing the ranges at the
  // end as well.
  addSegment(x, topLeft, centre, 2);
  addSegment(x, centre, bottomRight, 2);
  addSegment(x, bottomRight, centre, 2);
  addSegment(x, centre, topRight, 2);
  addSegment(x, topRight, centre, 2);
  addSegment(x, centre, bottomLeft, 3);
  x.push_back(bottomLeft);
  addLetter(x, false, 0.9914f, 1.1086f, 0.433f, 0.5612f, &placeXY, vertices, indices);

  // Y: the left arm to the fork, up the right arm and back, down the stem to a point.
  const OvInfoPoint fork{0.5f, 0.45f}, foot{0.5f, 0.0f};
  addLetter({topLeft, fork, topRight, fork, foot}, true, 0.4412f, 0.5588f, 1.05f, 1.1782f, &placeXY, vertices, indices);

  // Z: the top bar, the diagonal and the bottom bar.
  std::vector<OvInfoPoint> z;
  addSegment(z, topLeft, topRight, 3);
  addSegment(z, topRight, bottomLeft, 2);
  addSegment(z, bottomLeft, bottomRight, 3);
  z.push_back(bottomRight);
  addLetter(z, false, 0.9993f, 1.1007f, 0.433f, 0.5612f, &placeZY, vertices, indices);

  // Each range is a start and a count in the index array, and starts where the one before it ends:
  // 6 + 78 = 84, 84 + 27 = 111, and 111 + 48 = 159 indices in total. The order must follow that of
  // the addLetter calls.
  typedef OvGraphics::OvPolygonIndexRange Range;
  return makeGeometry("OvNodeInfoDecorator::sFrameGeometry",
                      makePrimitive("OvNodeInfoDecorator::sFramePrimitive", "P3fNf", vertices,
                                    uint32_t(vertices.size() / 6), indices,
                                    {Range(Range::eLines, 0, 6), Range(Range::eTriangles, 6, 78),
                                     Range(Range::eTriangles, 84, 27), Range(Range::eTriangles, 111, 48)},
                                    OvGraphics::OvPrimitive::eFill, 2.0f, "OvNodeInfoDecorator::sFrame"));
}

OvGraphics::OvShader* makeDefaultShader()
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setName("OvNodeInfoDecorator::sShader");
  // This comes before the material is named, because it is what gives the shader its material.
  OvNodeInfoDecorator::initializeDefaultShader(shader);
  shader->editMaterial()->setName("OvNodeInfoDecorator::sMaterial");
  return shader;
}

OvGraphics::OvEnvironment* makeDefaultEnvironment()
{
  OvGraphics::OvEnvironment* environment = OvGraphics::OvEnvironment::create();
  environment->setName("OvNodeInfoDecorator::sEnvironment");
  return environment;
}
} // namespace

// Subscribes the cleaner to the object's modification signal, through which objectModified learns
// of its destruction.
void OvNodeInfoDecorator::OvGraphicsObjectCleaner::watch(OvFoundation::OvObject& object)
{
  object.editModifiedSignal().connect(OvInfoCleanerSlot(this, &OvGraphicsObjectCleaner::objectModified));
}

void OvNodeInfoDecorator::OvGraphicsObjectCleaner::unwatch(OvFoundation::OvObject& object)
{
  // The slot is built from the same receiver and method as in watch, so that it identifies the
  // connection made there.
  object.editModifiedSignal().disconnect(OvInfoCleanerSlot(this, &OvGraphicsObjectCleaner::objectModified));
}

void OvNodeInfoDecorator::OvGraphicsObjectCleaner::objectModified(const OvFoundation::OvObject* emitter,
                                                                  OvFoundation::OvObjectModificationType type,
                                                                  const std::string&, unsigned)
{
  // The signal also reports other kinds of modification, which leave the slots valid.
  if (type != OvFoundation::eObjectDestroyed)
    return;
  // Only addresses are compared, so nothing of the ending object is read. After this the next
  // request for that object builds a new one.
  if (emitter == msBoxBoundGeometry)
    msBoxBoundGeometry = nullptr;
  if (emitter == msPointBoxBoundGeometry)
    msPointBoxBoundGeometry = nullptr;
  if (emitter == msLocalFrameGeometry)
    msLocalFrameGeometry = nullptr;
  if (emitter == msShader)
    msShader = nullptr;
  if (emitter == msEnvironment)
    msEnvironment = nullptr;
}

// Stops watching the object and empties the slot, without destroying the object. The cleaner must
// still exist when this runs, or the connection to it would stay behind.
template <class T> void OvNodeInfoDecorator::forget(T*& slot)
{
  if (slot != nullptr && msGraphicsObjectCleaner != nullptr)
    msGraphicsObjectCleaner->unwatch(*slot);
  slot = nullptr;
}

// Returns the object in the slot, or makes one, has it watched and stores it. The slot adds no
// ownership, so the caller has to hold the result, as the decorator's constructor does in its
// members.
template <class T> T* OvNodeInfoDecorator::shared(T*& slot, T* (*make)())
{
  if (slot != nullptr)
    return slot;
  T* made = make();
  // Without the cleaner nothing would forget the object when it ends.
  if (msGraphicsObjectCleaner == nullptr)
    return made;
  msGraphicsObjectCleaner->watch(*made);
  slot = made;
  return made;
}

OvGraphics::OvGeometry* OvNodeInfoDecorator::getBoxBoundGeometry()
{
  return shared(msBoxBoundGeometry, &makeBoxGeometry);
}

OvGraphics::OvGeometry* OvNodeInfoDecorator::getPointBoxBoundGeometry()
{
  return shared(msPointBoxBoundGeometry, &makePointGeometry);
}

OvGraphics::OvGeometry* OvNodeInfoDecorator::getLocalFrameGeometry()
{
  return shared(msLocalFrameGeometry, &makeFrameGeometry);
}

OvGraphics::OvShader* OvNodeInfoDecorator::getDefaultShader()
{
  return shared(msShader, &makeDefaultShader);
}

OvGraphics::OvEnvironment* OvNodeInfoDecorator::getDefaultEnvironment()
{
  return shared(msEnvironment, &makeDefaultEnvironment);
}

// Used for the shared shader and for a decorator's own shaders, so an own shader starts out
// looking like the shared one. Each call creates a new material, so editing one shader's material
// does not change another's.
void OvNodeInfoDecorator::initializeDefaultShader(OvGraphics::OvShader* shader)
{
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor::white);
  // Full alpha for the emissive, ambient and diffuse colours.
  material->setOpacity(1.0f);
  shader->setMaterial(material);
  shader->setMaterialActivation(OvFoundation::eEnabled);
  shader->setOffsetFunction(OvGraphics::OvOffsetFunction(OvGraphics::OvOffsetFunction::ePolygonLine, 0.0f, -1.0f));
  shader->setOffsetFunctionActivation(OvFoundation::eEnabled);
}

OvLocalBoundEvaluateVisitor& OvNodeInfoDecorator::getLocalBoundEvaluateVisitor()
{
  // One visitor serves all decorators and is built on the first call. It holds the result of a
  // traversal, so callers read that result before starting another.
  static OvLocalBoundEvaluateVisitor visitor;
  return visitor;
}

// The geometries, environment and shader come from the shared slots, while the five transforms
// belong to this decorator alone, since they carry its node's placement.
OvNodeInfoDecorator::OvNodeInfoDecorator()
  : mBoxGeometry(getBoxBoundGeometry())
  , mPointGeometry(getPointBoxBoundGeometry())
  , mEnvironment(getDefaultEnvironment())
  , mShader(getDefaultShader())
  , mFrameGeometry(getLocalFrameGeometry())
  , mAxisAlignedBoundTransform(OvGraphics::OvTransform::create())
  , mAxisAlignedPointTransform(OvGraphics::OvTransform::create())
  , mLocalBoundTransform(OvGraphics::OvTransform::create())
  , mLocalPointTransform(OvGraphics::OvTransform::create())
  , mLocalFrameTransform(OvGraphics::OvTransform::create())
{
  // Both bound overlays start with the box geometry. The point geometry and point transforms are
  // not listed, because the evaluate methods put them into the commands when the bound is a point.
  const struct
  {
    OvGraphics::OvShapeCommand& command;
    OvGraphics::OvTransform* transform;
    OvGraphics::OvGeometry* geometry;
  } overlays[] = {
      {mAxisAlignedBoundCommand, mAxisAlignedBoundTransform.get(), mBoxGeometry.get()},
      {mLocalBoundCommand, mLocalBoundTransform.get(), mBoxGeometry.get()},
      {mLocalFrameCommand, mLocalFrameTransform.get(), mFrameGeometry.get()},
  };
  for (const auto& overlay : overlays) {
    overlay.command.setTransform(overlay.transform);
    overlay.command.setGeometry(overlay.geometry);
    overlay.command.setShader(mShader.get());
    overlay.command.setEnvironment(mEnvironment.get());
  }
}

OvNodeInfoDecorator::~OvNodeInfoDecorator()
{
  // The commands let go of what they point to first, so that the last decorator's pointers
  // end the shared objects.
  for (OvGraphics::OvShapeCommand* command : {&mAxisAlignedBoundCommand, &mLocalBoundCommand, &mLocalFrameCommand}) {
    command->setGeometry(nullptr);
    command->setShader(nullptr);
    command->setEnvironment(nullptr);
    command->setTransform(nullptr);
  }
}

// A null activation removes the filter: render then draws the visible overlays in whatever pass is
// running.
void OvNodeInfoDecorator::setNodeInfoLabelActivation(OvGraphics::OvLabelActivation* activation)
{
  if (activation == mNodeInfoLabelActivation.getPointer())
    return;
  mNodeInfoLabelActivation = activation;
}

// Gives one overlay a shader of its own on the first edit and points its command at it, so changes
// do not reach other overlays or decorators through the shared shader. Later calls return the same
// shader.
OvGraphics::OvShader*
OvNodeInfoDecorator::editOwnShader(OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader>& shader,
                                   OvGraphics::OvShapeCommand& command, const char* name)
{
  if (shader == nullptr) {
    shader = OvGraphics::OvShader::create();
    shader->setName(name);
    initializeDefaultShader(shader.get());
    command.setShader(shader.get());
  }
  return shader.get();
}

OvGraphics::OvShader* OvNodeInfoDecorator::editAxisAlignedBoundShader()
{
  return editOwnShader(mAxisAlignedBoundShader, mAxisAlignedBoundCommand, "OvNodeInfoDecorator::sWorldBoundShader");
}

OvGraphics::OvShader* OvNodeInfoDecorator::editLocalBoundShader()
{
  return editOwnShader(mLocalBoundShader, mLocalBoundCommand, "OvNodeInfoDecorator::sLocalBoundShader");
}

OvGraphics::OvShader* OvNodeInfoDecorator::editLocalFrameShader()
{
  return editOwnShader(mLocalFrameShader, mLocalFrameCommand, "OvNodeInfoDecorator::sLocalFrameShader");
}

// Reading never creates a shader: until the matching edit method has been called, the answer is
// the shared default.
const OvGraphics::OvShader* OvNodeInfoDecorator::getAxisAlignedBoundShader() const
{
  return mAxisAlignedBoundShader != nullptr ? mAxisAlignedBoundShader.getPointer() : mShader.getPointer();
}

const OvGraphics::OvShader* OvNodeInfoDecorator::getLocalBoundShader() const
{
  return mLocalBoundShader != nullptr ? mLocalBoundShader.getPointer() : mShader.getPointer();
}

const OvGraphics::OvShader* OvNodeInfoDecorator::getLocalFrameShader() const
{
  return mLocalFrameShader != nullptr ? mLocalFrameShader.getPointer() : mShader.getPointer();
}

void OvNodeInfoDecorator::evaluateAxisAlignedBound()
{
  const OvNodeInterface* node = getDecoratedNode();
  if (node == nullptr)
    return;
  const OvFoundation::OvVolume<double>& bound = node->getBound();
  // A point bound has no size to scale a box with, so a marker is drawn at the origin of the
  // node's world frame instead.
  if (bound.isPoint()) {
    mAxisAlignedPointTransform->setMatrix(node->getWorldFrame());
    mAxisAlignedBoundCommand.setTransform(mAxisAlignedPointTransform.get());
    mAxisAlignedBoundCommand.setGeometry(mPointGeometry.get());
    return;
  }
  OvVec3d scale, position;
  boxOf(bound, false, scale, position);
  // The bound is already in world space, so the node's world frame is not applied.
  mAxisAlignedBoundTransform->setMatrix(placement(position, scale));
  // Transform and geometry are both set again on each evaluation, because an earlier one may have
  // left the point versions in the command.
  mAxisAlignedBoundCommand.setTransform(mAxisAlignedBoundTransform.get());
  mAxisAlignedBoundCommand.setGeometry(mBoxGeometry.get());
}

void OvNodeInfoDecorator::evaluateLocalBound()
{
  const OvNodeInterface* node = getDecoratedNode();
  if (node == nullptr)
    return;
  OvLocalBoundEvaluateVisitor& visitor = getLocalBoundEvaluateVisitor();
  visitor.applyTo(node);
  // The node's own bound decides whether this is a point, and the visitor's local bound only
  // supplies the box. For a point, scale and position keep their defaults and the marker sits at
  // the origin of the world frame.
  const bool point = node->getBound().isPoint();
  OvVec3d scale(1.0, 1.0, 1.0), position(0.0, 0.0, 0.0);
  if (!point)
    boxOf(visitor.getLocalBound(), true, scale, position);
  // The box is placed in the node's local space first and then carried to the world, so it turns
  // with the node, unlike the axis-aligned one.
  const OvMat4d frame = node->getWorldFrame() * placement(position, scale);
  OvGraphics::OvTransform* transform = point ? mLocalPointTransform.get() : mLocalBoundTransform.get();
  transform->setMatrix(frame);
  mLocalBoundCommand.setTransform(transform);
  mLocalBoundCommand.setGeometry(point ? mPointGeometry.get() : mBoxGeometry.get());
}

void OvNodeInfoDecorator::evaluateLocalFrame()
{
  const OvNodeInterface* node = getDecoratedNode();
  if (node == nullptr)
    return;
  const OvFoundation::OvVolume<double>& bound = node->getBound();
  // A size of 1 stays for points and for bounds that are neither box nor sphere, so the axes never
  // shrink to nothing for lack of an extent.
  double size = 1.0;
  if (!bound.isPoint()) {
    if (bound.getType() == OvFoundation::eBox) {
      const OvVec3d& extent = static_cast<const OvFoundation::OvBox<double>&>(bound).getSize();
      // The longest side counts: extents of 2, 5 and 1 give axes of about 3. A sphere uses its
      // radius rather than its diameter, so a radius of 5 also gives about 3.
      size = cFrameScale * std::max(extent.x, std::max(extent.y, extent.z));
    } else if (bound.getType() == OvFoundation::eSphere) {
      size = cFrameScale * std::fabs(bound.getRadius());
    }
  }
  mLocalFrameTransform->setMatrix(node->getWorldFrame() * placement(OvVec3d(0.0, 0.0, 0.0), OvVec3d(size, size, size)));
}

// The overlays may reach outside the node's bound, so one visible overlay is enough for a yes.
// With none visible the base class decides.
bool OvNodeInfoDecorator::drawsBeyondBound() const
{
  return mAxisAlignedBoundVisible || mLocalBoundVisible || mLocalFrameVisible || OvNodeDecorator::drawsBeyondBound();
}

void OvNodeInfoDecorator::setOverlayVisible(bool& flag, bool visible)
{
  if (flag == visible)
    return;
  flag = visible;
  // The flag changes what drawsBeyondBound answers, so the parent's bound is marked invalid, and
  // with it whatever was derived from the children. An unchanged flag returns earlier and spares
  // that walk up the ancestors.
  if (OvNodeInterface* parent = editParent())
    parent->invalidateBound();
}

void OvNodeInfoDecorator::render(OvNodeRendererContext& context)
{
  const OvScenePass* pass = context.getScenePass();
  // Overlays are refused only when there is both a pass and an activation and the activation
  // rejects the pass's label. If either is missing they are drawn.
  const bool refused = pass != nullptr && mNodeInfoLabelActivation != nullptr &&
                       !mNodeInfoLabelActivation->isLabelActivation(pass->getProgramLabelId());
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  if (!refused && pipe != nullptr && getDecoratedNode() != nullptr) {
    if (mAxisAlignedBoundVisible) {
      // Evaluated on every render, just before the push, so the overlay follows a node that has
      // moved or changed size since the last frame.
      evaluateAxisAlignedBound();
      pipe->push(&mAxisAlignedBoundCommand);
    }
    if (mLocalBoundVisible) {
      evaluateLocalBound();
      pipe->push(&mLocalBoundCommand);
    }
    if (mLocalFrameVisible) {
      evaluateLocalFrame();
      pipe->push(&mLocalFrameCommand);
    }
  }
  // Runs even when the overlays were refused, since the label activation filters the overlays and
  // not the decorated node.
  OvNodeDecorator::render(context);
}

OvNodeInterface* OvNodeInfoDecorator::clone(bool recursive) const
{
  OvNodeInterface* made = OvNodeDecorator::clone(recursive);
  // The base class returns a general node. If it is not a decorator of this type, it is destroyed
  // here, because the caller receives null and could not release it.
  OvNodeInfoDecorator* copy = cast(made);
  if (copy == nullptr) {
    if (made != nullptr)
      made->destroy();
    return nullptr;
  }
  // The flags are written directly rather than through setOverlayVisible, which would also
  // invalidate a parent's bound.
  copy->mAxisAlignedBoundVisible = mAxisAlignedBoundVisible;
  copy->mLocalBoundVisible = mLocalBoundVisible;
  copy->mLocalFrameVisible = mLocalFrameVisible;
  return copy;
}

OvFoundation::OvStream& OvNodeInfoDecorator::write(OvFoundation::OvStream& stream) const
{
  // The type version comes first, then the base class's data, then the named flags. read follows
  // the same order, so a change to one has to be made in both.
  stream.writeTypeVersion(*msType);
  OvNodeDecorator::write(stream);
  const struct
  {
    const char* name;
    bool value;
  } flags[] = {{cAxisAlignedBoundVisibleField, mAxisAlignedBoundVisible},
               {cLocalBoundVisibleField, mLocalBoundVisible},
               {cLocalFrameVisibleField, mLocalFrameVisible}};
  for (const auto& flag : flags) {
    stream.beginField(flag.name);
    stream << flag.value;
    stream.endField();
  }
  return stream;
}

OvFoundation::OvStream& OvNodeInfoDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvNodeDecorator::read(stream);
  const struct
  {
    const char* name;
    // References, so that the loop below extracts straight into the members.
    bool& value;
  } flags[] = {{cAxisAlignedBoundVisibleField, mAxisAlignedBoundVisible},
               {cLocalBoundVisibleField, mLocalBoundVisible},
               {cLocalFrameVisibleField, mLocalFrameVisible}};
  for (const auto& flag : flags)
    if (stream.readField(flag.name)) {
      stream >> flag.value;
      stream.endField();
    }
  return stream;
}

// Ray picking and object searches look up their handler by type, so this type is entered with the
// base decorator's handlers. Both visitors are initialized first because the entries are stored in
// them.
void OvNodeInfoDecorator::registerCallbacks()
{
  OvRayIntersectVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvRayIntersectVisitor::insertMethod(&OvNodeDecorator::rayIntersect, *msType);
  OvGraphicsObjectFinderVisitor::insertMethod(&OvNodeDecorator::graphicsObjectFinder, *msType);
}

void OvNodeInfoDecorator::unregisterCallbacks()
{
  OvRayIntersectVisitor::removeMethod(*msType);
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
}

// Registers this type as a decorator for nodes of type OvNodeInterface. Both classes are
// initialized first, since their types and tables are used by the call.
void OvNodeInfoDecorator::registerDecorator()
{
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvNodeInfoDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

// Until this has run, shared hands out a new object on each request and stores none. A second call
// keeps the existing cleaner, along with its connections.
void OvNodeInfoDecorator::initializeGraphicsObjectCleaner()
{
  if (msGraphicsObjectCleaner == nullptr)
    msGraphicsObjectCleaner = new OvGraphicsObjectCleaner;
}

void OvNodeInfoDecorator::finalizeGraphicsObjectCleaner()
{
  if (msGraphicsObjectCleaner == nullptr)
    return;
  // Objects that decorators still hold are no longer forgotten when they end: they leave the
  // slots now, and the next start makes new ones.
  forget(msBoxBoundGeometry);
  forget(msPointBoxBoundGeometry);
  forget(msLocalFrameGeometry);
  forget(msShader);
  forget(msEnvironment);
  delete msGraphicsObjectCleaner;
  msGraphicsObjectCleaner = nullptr;
}

// Describes the type to the reflection system. Each method call returns a handle, and the handles
// are then paired into attributes, getter first and setter second.
OV_CLASS_TYPE_DEFINITION(OvNodeInfoDecorator, "OvNodeInfoDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  typedef OvNodeInfoDecorator C;
  block.setFactory();
  const auto* setAxisAligned = block.method("setAxisAlignedBoundVisible", &C::setAxisAlignedBoundVisible);
  const auto* isAxisAligned = block.method("isAxisAlignedBoundVisible", &C::isAxisAlignedBoundVisible);
  const auto* setLocalBound = block.method("setLocalBoundVisible", &C::setLocalBoundVisible);
  const auto* isLocalBound = block.method("isLocalBoundVisible", &C::isLocalBoundVisible);
  const auto* setLocalFrame = block.method("setLocalFrameVisible", &C::setLocalFrameVisible);
  const auto* isLocalFrame = block.method("isLocalFrameVisible", &C::isLocalFrameVisible);
  block.attribute("AxisAlignedBoundVisible", isAxisAligned, setAxisAligned);
  block.attribute("LocalBoundVisible", isLocalBound, setLocalBound);
  block.attribute("LocalFrameVisible", isLocalFrame, setLocalFrame);
}

void OvNodeInfoDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  // The type has to exist first, because both registrations below pass it on as their key.
  initializeType();
  registerCallbacks();
  registerDecorator();
  initializeGraphicsObjectCleaner();
}

void OvNodeInfoDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The registrations are undone while the type still exists, as they are removed by type, so
  // finalizeType comes last.
  unregisterCallbacks();
  unregisterDecorator();
  finalizeGraphicsObjectCleaner();
  finalizeType();
}

} // namespace OvScene
