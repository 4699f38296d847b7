/*
 * Cuts visited shapes along a prism, the cut polygon extended along one axis, into inside and
 * outside parts. applyTo files a shape whole when its bound settles the matter; otherwise split
 * divides its triangles by tracing the outline through half-edges, or line by line where tracing
 * is unsuitable or its result fails a check. closeSeams then joins neighbouring pieces, and their
 * records become new shapes. endActionVirtual hangs copies of the scene graph with these results
 * below the two roots. The polygon and both roots must be set before the traversal.
 */
#include "SceneToolsPackage/OvTriangleCutter.h"

#include "SceneToolsPackage/OvOptimizerAction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "MeshPackage/OvEarClippingTriangulator.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "SystemPackage/OvMemoryBuffer.h"

#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvBaseType.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_set>

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {

typedef OvVec2<double> CutVec2;
typedef OvVec3<double> CutVec3;

const double cCutEpsilon = std::numeric_limits<double>::epsilon();
const double cCutLargest = std::numeric_limits<double>::max();
// Used on segment parameters, on directions and on distances in the unit frame, so as a distance
// it is a fraction of the polygon's size and not a length in the scene.
const double cCutTolerance = 1e-5;

// Odd crossings of the horizontal ray to the right of q with the closed outline.
template <class P> bool cutPointInPolygon(const std::vector<P>& polygon, const CutVec2& q)
{
  const size_t n = polygon.size();
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    const CutVec2& a = polygon[i];
    const CutVec2& b = polygon[(i + 1) % n];
    // A side includes its lower end but not its upper one. An outline that passes through the
    // height of q at a corner is thus counted once there, and one that turns back at the corner
    // twice or not at all. Horizontal sides match neither case, which keeps the division below off
    // zero.
    if ((a.y <= q.y && q.y < b.y) || (b.y <= q.y && q.y < a.y)) {
      const double x = a.x + (q.y - a.y) / (b.y - a.y) * (b.x - a.x);
      // For the unit square and q at (0.5, 0.5), the side at x = 1 flips the flag and the side at
      // x = 0 does not, so the point is inside.
      if (x > q.x)
        inside = !inside;
    }
  }
  return inside;
}

// The parameters of the crossing of segments ab and cd: s on ab, t on cd (not finite for
// parallel segments).
void cutCrossingParameters(const CutVec2& a, const CutVec2& b, const CutVec2& c, const CutVec2& d, double& s, double& t)
{
  // With a (0, 0), b (2, 0), c (1, -1) and d (1, 3), den is 8, s is 4 / 8 = 0.5 and t is 2 / 8 =
  // 0.25: both lead to the point (1, 0). For parallel segments den is 0, and the infinite or NaN
  // results fail the range tests that the callers make.
  const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  s = ((a.y - c.y) * (d.x - c.x) - (a.x - c.x) * (d.y - c.y)) / den;
  t = ((b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x)) / den;
}

bool cutIsOpenUnit(double value)
{
  return value > 0.0 && value < 1.0;
}

bool cutIsNearUnit(double value)
{
  // Accepts a crossing slightly beyond either end, so that rounding does not lose one that falls
  // on a corner.
  return value > -cCutTolerance && value < 1.0 + cCutTolerance;
}

double cutCross2(const CutVec2& a, const CutVec2& b)
{
  return a.x * b.y - a.y * b.x;
}

CutVec2 cutNormalized2(const CutVec2& v)
{
  const double length = v.getLength();
  // A zero vector comes back unchanged instead of being divided by zero. In isCongruent its dot
  // product is then 0, so a side of no length is not taken for parallel.
  return length > 0.0 ? v / length : v;
}

// Reads component k of an attribute of the base type as a double; false for the types the
// interpolation does not cover (Byte, Boolean, Int8).
bool cutReadComponent(OvFoundation::OvBaseType type, const unsigned char* at, double& value)
{
  using namespace OvFoundation;
  switch (type) {
  case Int:
  case Int32: {
    // Copied bytewise here and in the other cases, because an attribute inside a vertex record
    // need not be aligned for its type.
    int32_t v;
    std::memcpy(&v, at, sizeof v);
    value = v;
    return true;
  }
  case UInt:
  case UInt32: {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    value = v;
    return true;
  }
  case Char: {
    int8_t v;
    std::memcpy(&v, at, sizeof v);
    value = v;
    return true;
  }
  case UInt8: {
    uint8_t v;
    std::memcpy(&v, at, sizeof v);
    value = v;
    return true;
  }
  case Int16: {
    int16_t v;
    std::memcpy(&v, at, sizeof v);
    value = v;
    return true;
  }
  case UInt16: {
    uint16_t v;
    std::memcpy(&v, at, sizeof v);
    value = v;
    return true;
  }
  case Float: {
    float v;
    std::memcpy(&v, at, sizeof v);
    value = v;
    return true;
  }
  case Double:
    std::memcpy(&value, at, sizeof value);
    return true;
  case Int64: {
    int64_t v;
    std::memcpy(&v, at, sizeof v);
    // A double holds whole numbers exactly up to 2 to the power 53; larger 64-bit values are
    // rounded here.
    value = double(v);
    return true;
  }
  case UInt64: {
    uint64_t v;
    std::memcpy(&v, at, sizeof v);
    value = double(v);
    return true;
  }
  default:
    return false;
  }
}

// Truncation toward zero into the width of S, keeping the low bits; values out of the range of
// 64-bit integers (and NaN) give 0.
template <class S> S cutTruncated(double value)
{
  // Written as a negated comparison so that NaN, which fails it, takes this branch too.
  if (!(std::fabs(value) < 9.2e18))
    return S(0);
  // For an 8-bit unsigned S, 300.7 becomes 300 and then 44, and -1.5 becomes -1 and then 255.
  // Going through 64 bits keeps the first conversion defined for values that S itself cannot hold.
  return static_cast<S>(static_cast<int64_t>(value));
}

// Covers the same types as cutReadComponent. For other types the destination is not touched, so
// what setVertexData copied there beforehand stays.
void cutWriteComponent(OvFoundation::OvBaseType type, unsigned char* at, double value)
{
  using namespace OvFoundation;
  switch (type) {
  case Int:
  case Int32: {
    const int32_t v = cutTruncated<int32_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case UInt:
  case UInt32: {
    const uint32_t v = cutTruncated<uint32_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case Char: {
    const int8_t v = cutTruncated<int8_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case UInt8: {
    const uint8_t v = cutTruncated<uint8_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case Int16: {
    const int16_t v = cutTruncated<int16_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case UInt16: {
    const uint16_t v = cutTruncated<uint16_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case Float: {
    // Beyond the float range (an interpolation over a degenerate projection) the value is
    // infinite.
    const double limit = std::numeric_limits<float>::max();
    const float v = value > limit    ? std::numeric_limits<float>::infinity()
                    : value < -limit ? -std::numeric_limits<float>::infinity()
                                     : float(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case Double:
    std::memcpy(at, &value, sizeof value);
    break;
  case Int64: {
    const int64_t v = cutTruncated<int64_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case UInt64: {
    uint64_t v = 0;
    // Handled apart from cutTruncated, which gives 0 from 9.2e18 on, while an unsigned 64-bit
    // value can reach about 1.8e19. Negative values and NaN give 0.
    if (value >= 0.0 && value < 1.8e19)
      v = static_cast<uint64_t>(value);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  default:
    break;
  }
}

// The format of the first vertex buffer when its position is at least three floats; the
// position's byte offset in offset.
const OvGraphics::OvVertexFormat* cutFormatOf(const OvGraphics::OvPrimitive& primitive, unsigned int& offset)
{
  const OvGraphics::OvVertexBuffer* buffer =
      primitive.getNbVertexBuffers() > 0 ? primitive.getVertexBuffer(0) : nullptr;
  const OvGraphics::OvVertexFormat* format = buffer != nullptr ? buffer->getVertexFormat() : nullptr;
  if (format == nullptr)
    return nullptr;
  const int id = format->getAttributeId(OvGraphics::OvAttributeFormat::ePosition);
  if (id < 0)
    return nullptr;
  const OvGraphics::OvAttributeFormat& position = format->getAttribute(unsigned(id));
  if (position.getBaseType() != OvFoundation::Float || position.getNbValues() < 3)
    return nullptr;
  // Written on success alone: when null is returned, the caller's offset still has its former
  // value.
  offset = unsigned(format->getAttributeOffset(OvGraphics::OvAttributeFormat::ePosition));
  return format;
}

// The distance from p to the closed outline.
double cutDistanceToOutline(const std::vector<CutVec2>& outline, const CutVec2& p)
{
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < outline.size(); ++i) {
    const CutVec2& a = outline[i];
    const CutVec2 ab = outline[(i + 1) % outline.size()] - a;
    const double length = ab.getSqrLength();
    // The clamp measures to the nearer end when the foot of the perpendicular falls outside the
    // side. For the side from (0, 0) to (1, 0) and p at (2, 0), t goes from 2 to 1 and the
    // distance is 1. A side of no length is treated as its first point.
    const double t = length > 0.0 ? std::max(0.0, std::min(1.0, (p - a).dot(ab) / length)) : 0.0;
    best = std::min(best, (p - (a + ab * t)).getLength());
  }
  return best;
}

// Twice the area of the triangle in space.
double cutSpatialArea(const OvTriangleCutter::OvTriangle& triangle)
{
  // Reads the vertices and not the data records, so it can be used only until split sets those
  // pointers to null.
  const CutVec3& a = triangle.vertices[0]->position;
  return (triangle.vertices[1]->position - a).cross(triangle.vertices[2]->position - a).getLength();
}

CutVec3 cutLocalPosition(const unsigned char* data, unsigned int offset)
{
  float p[3];
  std::memcpy(p, data + offset, sizeof p);
  return CutVec3(p[0], p[1], p[2]);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

const OvTriangleCutter::OvVertex* OvTriangleCutter::OvCoordinateInterpolator::getDominant() const
{
  // Without a third vertex mW0 is the share of mB, so mA dominates up to and including 0.5.
  if (mC == nullptr)
    return (1.0 - mW0) >= mW0 ? mA : mB;
  // Equal weights go to the earlier corner, which makes the choice the same on every run.
  if (mW0 >= mW1 && mW0 >= mW2)
    return mA;
  return mW1 >= mW2 ? mB : mC;
}

OvTriangleCutter::OvTriangleCutter()
{
  mProjectionDirection[mAxis] = -1.0;
}

OvTriangleCutter::~OvTriangleCutter()
{
  clear();
  // New shapes that no end step hung belong to nobody else.
  if (!mHung)
    for (std::map<const OvNodeInterface*, OvNodeInterface*>* shapes : {&mInsideShapes, &mOutsideShapes})
      for (const auto& entry : *shapes)
        entry.second->destroy(true);
}

void OvTriangleCutter::destroy()
{
  // Deletes the object itself, so it suits only a cutter made with new. cutNodes keeps its cutter
  // on the stack and relies on the destructor.
  delete this;
}

bool OvTriangleCutter::hasOutput() const
{
  return !mInsideNodes.empty() || !mOutsideNodes.empty() || !mInsideShapes.empty() || !mOutsideShapes.empty();
}

// ---------------------------------------------------------------------------------------
// Cut polygon and tests

void OvTriangleCutter::setCutPolygon(const OvFoundation::OvPolygon3<double>& polygon, const OvFoundation::OvAxis& axis)
{
  mAxis = axis;
  if (unsigned(axis) < 3) {
    // The two axes that follow the cut axis in cyclic order span the plane: axis 1 gives 2 as the
    // first and 0 as the second.
    mFirstAxis = (unsigned(axis) + 1) % 3;
    mSecondAxis = (unsigned(axis) + 2) % 3;
  }
  // Starting from the reversed extremes lets the first point replace both limits.
  mCutPolygonMinimum = CutVec3(cCutLargest, cCutLargest, cCutLargest);
  mCutPolygonMaximum = CutVec3(-cCutLargest, -cCutLargest, -cCutLargest);
  mCutPolygon.resize(polygon.getNbPoints());
  for (unsigned i = 0; i < polygon.getNbPoints(); ++i) {
    const CutVec3& p = polygon[i];
    mCutPolygon[i] = project(p);
    for (unsigned k : {mFirstAxis, mSecondAxis}) {
      mCutPolygonMinimum[k] = std::min(mCutPolygonMinimum[k], p[k]);
      mCutPolygonMaximum[k] = std::max(mCutPolygonMaximum[k], p[k]);
    }
  }
  mProjectionDirection = CutVec3();
  if (unsigned(axis) < 3) {
    // The prism has no ends, so the box is left open along the cut axis.
    mCutPolygonMinimum[unsigned(axis)] = -cCutLargest;
    mCutPolygonMaximum[unsigned(axis)] = cCutLargest;
    mProjectionDirection[unsigned(axis)] = -1.0;
  }
  // The unit frame: the polygon's box along the plane axes taken to the unit square; a polygon
  // flat along one axis takes the other's size for both, a point keeps the plane's own size.
  double width = 0.0, height = 0.0;
  mUnitOrigin = CutVec2(0.0, 0.0);
  if (!mCutPolygon.empty()) {
    mUnitOrigin = CutVec2(mCutPolygonMinimum[mFirstAxis], mCutPolygonMinimum[mSecondAxis]);
    width = mCutPolygonMaximum[mFirstAxis] - mCutPolygonMinimum[mFirstAxis];
    height = mCutPolygonMaximum[mSecondAxis] - mCutPolygonMinimum[mSecondAxis];
  }
  if (!(width > 0.0 && std::isfinite(width)))
    width = height;
  // A polygon from 10 to 30 along the first axis and flat along the second has width 20 and takes
  // height 20 as well. The scale is then 0.05 on both axes, and the point at 30 maps to 1.
  if (!(height > 0.0 && std::isfinite(height)))
    height = width;
  mUnitScale = width > 0.0 && std::isfinite(width) ? CutVec2(1.0 / width, 1.0 / height) : CutVec2(1.0, 1.0);
  // Comes last, because it needs the projection direction and may reverse the points stored above.
  orientateCutPolygon(polygon, mProjectionDirection);
}

// Saves the polygon and its box, then puts their unit-frame versions into the cutter for as long
// as this object lives. Two of them must not overlap on one cutter: the second would scale points
// that are scaled already.
OvTriangleCutter::OvUnitFrame::OvUnitFrame(OvTriangleCutter& cutter)
  : mCutter(cutter)
  , mPolygon(cutter.mCutPolygon)
  , mMinimum(cutter.mCutPolygonMinimum)
  , mMaximum(cutter.mCutPolygonMaximum)
{
  const unsigned first = cutter.mFirstAxis, second = cutter.mSecondAxis;
  auto unit = [&](double x, double y) {
    return CutVec2((x - cutter.mUnitOrigin.x) * cutter.mUnitScale.x, (y - cutter.mUnitOrigin.y) * cutter.mUnitScale.y);
  };
  for (CutVec2& p : cutter.mCutPolygon)
    p = unit(p.x, p.y);
  // The box of an empty polygon still holds the starting extremes, which are not worth scaling.
  if (!cutter.mCutPolygon.empty()) {
    const CutVec2 minimum = unit(mMinimum[first], mMinimum[second]);
    const CutVec2 maximum = unit(mMaximum[first], mMaximum[second]);
    cutter.mCutPolygonMinimum[first] = minimum.x;
    cutter.mCutPolygonMinimum[second] = minimum.y;
    cutter.mCutPolygonMaximum[first] = maximum.x;
    cutter.mCutPolygonMaximum[second] = maximum.y;
  }
  // Tells code such as boundIsInsidePolygon that scene lengths have to be scaled before they are
  // compared with the polygon.
  cutter.mInUnitFrame = true;
}

OvTriangleCutter::OvUnitFrame::~OvUnitFrame()
{
  mCutter.mInUnitFrame = false;
  // The saved points return by a swap, without a copy; the scaled ones go away with this object.
  mCutter.mCutPolygon.swap(mPolygon);
  mCutter.mCutPolygonMinimum = mMinimum;
  mCutter.mCutPolygonMaximum = mMaximum;
  // split shrinks this tolerance for small triangles, and the next use must not inherit that.
  mCutter.mDistanceTolerance = cCutTolerance;
}

void OvTriangleCutter::orientateCutPolygon(const OvFoundation::OvPolygon3<double>& polygon, const CutVec3& reference)
{
  // Counts the corners that turn the way the reference asks. A square gives 4 or 0 and is convex
  // either way; an L shape of six corners gives 5 or 1 and is concave. A corner on a straight line
  // has a zero cross product and is not counted.
  const unsigned n = polygon.getNbPoints();
  unsigned left = 0;
  for (unsigned i = 0; i < n; ++i) {
    const CutVec3& a = polygon[i];
    const CutVec3& b = polygon[(i + 1) % n];
    const CutVec3& c = polygon[(i + 2) % n];
    if (reference.dot((a - b).cross(c - b)) > 0.0)
      ++left;
  }
  // When fewer than half the corners turn the wanted way, the stored points are reversed. The
  // tracing depends on this, since createTriangle orders the triangle's corners by the same
  // direction.
  if (left < n - left)
    std::reverse(mCutPolygon.begin(), mCutPolygon.end());
  mConcaveCutPolygon = left != 0 && left != n;
}

bool OvTriangleCutter::isInsideBoundingBox(const CutVec2& p) const
{
  // The comparisons are strict, so a point on the border of the box is not inside.
  return mCutPolygonMinimum[mFirstAxis] < p.x && p.x < mCutPolygonMaximum[mFirstAxis] &&
         mCutPolygonMinimum[mSecondAxis] < p.y && p.y < mCutPolygonMaximum[mSecondAxis];
}

bool OvTriangleCutter::isInside(const CutVec2& p) const
{
  // The box is more than a quick rejection. For the unit square the crossing count alone would
  // take (0, 0.5), on the left side, as inside; the strict box test excludes it.
  return isInsideBoundingBox(p) && cutPointInPolygon(mCutPolygon, p);
}

bool OvTriangleCutter::isIntersectingBoundingBox(const CutVec2& a, const CutVec2& b) const
{
  const double minX = mCutPolygonMinimum[mFirstAxis], maxX = mCutPolygonMaximum[mFirstAxis];
  const double minY = mCutPolygonMinimum[mSecondAxis], maxY = mCutPolygonMaximum[mSecondAxis];
  // Rejects a segment when both its ends lie beyond the same side of the box. One that passes
  // diagonally by a corner is still accepted, so a true result means that an exact test is needed.
  if ((a.x < minX && b.x < minX) || (a.x > maxX && b.x > maxX))
    return false;
  if ((a.y < minY && b.y < minY) || (a.y > maxY && b.y > maxY))
    return false;
  return true;
}

bool OvTriangleCutter::isCongruent(const CutVec2& a, const CutVec2& b, const CutVec2& c, const CutVec2& d,
                                   const double& tolerance) const
{
  // Compares directions and not positions: segments far apart can be congruent, and opposite
  // directions count as well. With a tolerance of 1e-5 the angle between them may reach about
  // 0.0045 radians.
  const CutVec2 u = cutNormalized2(b - a);
  const CutVec2 v = cutNormalized2(d - c);
  return 1.0 - std::fabs(u.dot(v)) < tolerance;
}

unsigned int OvTriangleCutter::isIntersecting(const std::vector<CutVec2>& outline) const
{
  const size_t n = outline.size();
  const size_t m = mCutPolygon.size();
  // Gives the index of a polygon side that strictly crosses the outline, or ~0u. Contacts at the
  // ends of either segment do not count, and neither do nearly parallel pairs, which
  // crossesShallowly looks at. cutFace starts its walk at the index found here.
  for (size_t i = 0; i < n; ++i) {
    const CutVec2& a = outline[i];
    const CutVec2& b = outline[(i + 1) % n];
    for (size_t j = 0; j < m; ++j) {
      const CutVec2& c = mCutPolygon[j];
      const CutVec2& d = mCutPolygon[(j + 1) % m];
      if (isCongruent(a, b, c, d, cCutTolerance))
        continue;
      double s, t;
      cutCrossingParameters(a, b, c, d, s, t);
      if (cutIsOpenUnit(s) && cutIsOpenUnit(t))
        return unsigned(j);
    }
  }
  return ~0u;
}

bool OvTriangleCutter::isPointOnEdge(const CutVec2& a, const CutVec2& b, const CutVec2& c, const CutVec2& d,
                                     const double& tolerance, double& parameter) const
{
  double s, t;
  cutCrossingParameters(a, b, c, d, s, t);
  parameter = s;
  // True when d, the end of cd, lies on ab strictly between its ends. The parameter is written
  // even when the result is false, so it means something only after a true one.
  return cutIsOpenUnit(s) && t > 1.0 - tolerance && t < 1.0 + tolerance;
}

bool OvTriangleCutter::isOnEdge(const CutVec2& p, const double& tolerance, const CutVec2& a, const CutVec2& b) const
{
  const CutVec2 ab = b - a;
  const double length = ab.getSqrLength();
  if (!(length > 0.0))
    return false;
  // u is the foot of the perpendicular along ab. Points level with an end or beyond it are
  // refused, so a corner itself lies on neither of its sides.
  const double u = (p - a).dot(ab) / length;
  if (!cutIsOpenUnit(u))
    return false;
  return (p - (a + ab * u)).getLength() < tolerance;
}

OvTriangleCutter::OvEdge* OvTriangleCutter::isOnEdge(const CutVec2& p, const double& tolerance) const
{
  // The far end is read from the twin, so every half-edge in the list must have its twin by now.
  // Both halves of a pair describe the same segment, and the one made first is returned.
  for (const std::unique_ptr<OvEdge>& edge : mEdges)
    if (isOnEdge(p, tolerance, project(edge->origin), project(edge->twin->origin)))
      return edge.get();
  return nullptr;
}

std::pair<bool, unsigned int> OvTriangleCutter::isOnEdgeOfCutPolygon(const OvVertex* vertex, const double& tolerance)
{
  const CutVec2 p = project(vertex);
  const size_t n = mCutPolygon.size();
  // A vertex exactly on a polygon corner is not found, because isOnEdge leaves out the ends.
  // touchesOutline covers that case by its distance to the triangle's sides.
  for (size_t j = 0; j < n; ++j)
    if (isOnEdge(p, tolerance, mCutPolygon[j], mCutPolygon[(j + 1) % n]))
      return std::make_pair(true, unsigned(j));
  return std::make_pair(false, ~0u);
}

bool OvTriangleCutter::isInsideCutPolygon(const OvTriangle& triangle) const
{
  const CutVec2 a = project(triangle.vertices[0]);
  const CutVec2 b = project(triangle.vertices[1]);
  const CutVec2 c = project(triangle.vertices[2]);
  // Weighting the corners by the lengths of the opposite sides gives the incentre, which lies well
  // within the triangle and not on a side that may run along the outline. For (0, 0), (3, 0) and
  // (0, 4) the weights are 5, 4 and 3, and the centre is (12 / 12, 12 / 12) = (1, 1).
  const double la = (c - b).getLength(), lb = (a - c).getLength(), lc = (b - a).getLength();
  const double sum = la + lb + lc;
  // A triangle that projects to a single point has no centre to compute, so the point itself is
  // tested.
  if (!(sum > 0.0))
    return cutPointInPolygon(mCutPolygon, a);
  return cutPointInPolygon(mCutPolygon, (a * la + b * lb + c * lc) / sum);
}

bool OvTriangleCutter::isCutPolygonInsideTriangle() const
{
  // The triangle's box in the plane (the frame the polygon's box is in).
  CutVec2 minimum = project(mVertices[0].get()), maximum = minimum;
  for (unsigned k = 1; k < 3; ++k) {
    const CutVec2 p = project(mVertices[k].get());
    minimum = CutVec2(std::min(minimum.x, p.x), std::min(minimum.y, p.y));
    maximum = CutVec2(std::max(maximum.x, p.x), std::max(maximum.y, p.y));
  }
  if (!(mCutPolygonMinimum[mFirstAxis] > minimum.x && maximum.x > mCutPolygonMaximum[mFirstAxis]) ||
      !(mCutPolygonMinimum[mSecondAxis] > minimum.y && maximum.y > mCutPolygonMaximum[mSecondAxis]))
    return false;
  const std::vector<CutVec2> triangle = {project(mVertices[0].get()), project(mVertices[1].get()),
                                         project(mVertices[2].get())};
  // One point within the triangle is enough, because fileTriangle has looked for crossings first:
  // an outline that crosses no side lies wholly within the triangle or wholly beyond its sides.
  for (const CutVec2& p : mCutPolygon)
    if (cutPointInPolygon(triangle, p))
      return true;
  return false;
}

bool OvTriangleCutter::isInsideTriangle(const std::vector<const OvVertex*>& corners, const CutVec2& p) const
{
  const std::vector<CutVec2> triangle = {project(corners[0]), project(corners[1]), project(corners[2])};
  return cutPointInPolygon(triangle, p);
}

CutVec3 OvTriangleCutter::getBarycentricCoords3D(const CutVec2& p)
{
  // The first three vertices must still be the triangle's corners. newVertex appends behind them,
  // so they stay in place while the triangle is divided.
  const CutVec2 a = project(mVertices[0].get()), b = project(mVertices[1].get()), c = project(mVertices[2].get());
  const CutVec2 v0 = b - a, v1 = c - a, v2 = p - a;
  const double d00 = v0.dot(v0), d01 = v0.dot(v1), d11 = v1.dot(v1), d20 = v2.dot(v0), d21 = v2.dot(v1);
  // This is four times the squared area in the plane, so it vanishes for a triangle seen edge-on
  // and the weights are then not finite. For corners (0, 0), (1, 0), (0, 1) and p (0.25, 0.5) it
  // is 1, and the weights are 0.25, 0.25 and 0.5.
  const double den = d00 * d11 - d01 * d01;
  const double v = (d11 * d20 - d01 * d21) / den;
  const double w = (d00 * d21 - d01 * d20) / den;
  return CutVec3(1.0 - v - w, v, w);
}

double OvTriangleCutter::getArea(const OvTriangle& triangle) const
{
  const CutVec2 a = project(triangle.vertices[0]);
  // Twice the area in the current plane frame, the same factor as in cutSpatialArea, so the two
  // can be compared once the unit scale is taken out.
  return std::fabs(cutCross2(project(triangle.vertices[1]) - a, project(triangle.vertices[2]) - a));
}

// ---------------------------------------------------------------------------------------
// The triangle and its decision

OvTriangleCutter::OvEdge* OvTriangleCutter::newEdge()
{
  // The list owns the edges through pointers, so the addresses given out stay valid when it grows.
  mEdges.push_back(std::make_unique<OvEdge>());
  return mEdges.back().get();
}

OvTriangleCutter::OvVertex* OvTriangleCutter::newVertex()
{
  mVertices.push_back(std::make_unique<OvVertex>());
  OvVertex* vertex = mVertices.back().get();
  // The index equals the position in the list, which is why createTriangle rewrites it after
  // swapping two corners.
  vertex->index = unsigned(mVertices.size() - 1);
  return vertex;
}

void OvTriangleCutter::clear()
{
  // The blocks in mVertexData are left alone here, since finished triangles still point into them;
  // applyTo releases them later.
  mVertices.clear();
  mEdges.clear();
}

CutVec3 OvTriangleCutter::createTriangle(const unsigned int* indices, const OvGraphics::OvPrimitive* primitive,
                                         const OvMat4<double>& worldFrame, bool& flipped)
{
  // Sets up the three corners in world space and the half-edges around them. The normal returned
  // belongs to the source order even when two corners are swapped, and the later steps turn their
  // pieces by it. A zero normal means a degenerate triangle, for which no edges are made.
  clear();
  flipped = false;
  const OvGraphics::OvVertexBuffer* buffer = primitive->getVertexBuffer(0);
  for (unsigned k = 0; k < 3; ++k) {
    OvVertex* vertex = newVertex();
    // Points straight into the source buffer. The record stays in the local space of the shape,
    // while position holds the transformed point.
    vertex->data = buffer->getVertex(indices[k]);
    worldFrame.transformPoint(cutLocalPosition(vertex->data, mPositionOffset), vertex->position);
    vertex->sourceIndex = indices[k];
  }
  const CutVec3 n = (mVertices[1]->position - mVertices[0]->position)
                        .normalized()
                        .cross((mVertices[2]->position - mVertices[0]->position).normalized());
  // The cross product of two unit vectors has the sine of the angle at the first corner as its
  // length, so this test does not depend on the triangle's size.
  if (!(n.getLength() > cCutEpsilon))
    return CutVec3();
  CutVec3 reference = mProjectionDirection;
  // A triangle seen edge-on has no component along the cut axis to decide its winding, so the
  // second plane axis decides, or else the first.
  if (std::fabs(n[unsigned(mAxis) % 3]) <= cCutEpsilon) {
    if (std::fabs(n[mSecondAxis]) > cCutEpsilon) {
      reference = CutVec3();
      reference[mSecondAxis] = -1.0;
    } else if (std::fabs(n[mFirstAxis]) > cCutEpsilon) {
      reference = CutVec3();
      reference[mFirstAxis] = -1.0;
    }
  }
  // Brings the corners into the winding of the reference, as was done for the polygon. flipped
  // lets split recover the source order for a triangle that is filed whole.
  if (n.dot(reference) < 0.0) {
    std::swap(mVertices[1], mVertices[2]);
    mVertices[1]->index = 1;
    mVertices[2]->index = 2;
    flipped = true;
  }
  OvEdge* e[6];
  for (OvEdge*& edge : e)
    edge = newEdge();
  for (unsigned k = 0; k < 3; ++k) {
    e[k]->origin = mVertices[k].get();
    // Face 0 is the inside of the triangle and -1 the region around it, which traverseFaces skips.
    e[k]->face = 0;
    e[k]->next = e[(k + 1) % 3];
    e[3 + k]->origin = mVertices[k].get();
    e[3 + k]->face = -1;
    mVertices[k]->edge = e[k];
  }
  // The outer ring runs against the inner one: from corner 2 to 1, then to 0, then back to 2.
  e[5]->next = e[4];
  e[4]->next = e[3];
  e[3]->next = e[5];
  // Twins join the same two corners in opposite directions: edge 0 goes from corner 0 to 1 and
  // edge 4 from 1 to 0.
  e[0]->twin = e[4];
  e[4]->twin = e[0];
  e[1]->twin = e[5];
  e[5]->twin = e[1];
  e[2]->twin = e[3];
  e[3]->twin = e[2];
  return n;
}

void OvTriangleCutter::split(const unsigned int* indices, const OvGraphics::OvPrimitive* primitive,
                             const OvMat4<double>& worldFrame, std::vector<OvTriangle>& outside,
                             std::vector<OvTriangle>& inside)
{
  clear();
  // Lives until split returns, on each path, so that the projections in between share the
  // polygon's unit frame.
  const OvUnitFrame unitFrame(*this);
  bool flipped = false;
  const CutVec3 n = createTriangle(indices, primitive, worldFrame, flipped);
  // A triangle without area goes into neither list.
  if (!(n.getLength() > cCutEpsilon)) {
    clear();
    return;
  }
  // A point lies on a side within a small part of the polygon's size, and of the triangle's
  // when it is smaller: a small triangle near the outline is not taken to lie on it whole.
  double size = 0.0;
  for (unsigned k = 0; k < 3; ++k) {
    const CutVec2 d = project(mVertices[(k + 1) % 3].get()) - project(mVertices[k].get());
    size = std::max(size, std::max(std::fabs(d.x), std::fabs(d.y)));
  }
  // A triangle 0.01 across in the unit frame gets the tolerance 1e-7; one larger than the polygon
  // keeps 1e-5.
  mDistanceTolerance = cCutTolerance * std::min(1.0, size);
  OvVertex* corners[3] = {mVertices[0].get(), mVertices[1].get(), mVertices[2].get()};
  // The whole triangle in the source order.
  OvTriangle whole;
  // Undoes the swap made by createTriangle, so a triangle filed whole keeps the winding of its
  // source.
  const OvVertex* ordered[3] = {corners[0], flipped ? corners[2] : corners[1], flipped ? corners[1] : corners[2]};
  for (unsigned k = 0; k < 3; ++k) {
    whole.data[k] = ordered[k]->data;
    whole.vertices[k] = ordered[k];
  }
  // The counts mark where this triangle's pieces begin, so the check and the clean-up below leave
  // earlier entries alone.
  const size_t insideBefore = inside.size(), outsideBefore = outside.size();
  const OvGraphics::OvVertexFormat* format = primitive->getVertexBuffer(0)->getVertexFormat();
  const bool subdivided = fileTriangle(n, corners, whole, format, outside, inside);
  // checkCoverage has already removed the refused pieces, so the line-by-line cut does not repeat
  // surface.
  if (subdivided && !checkCoverage(whole, insideBefore, outsideBefore, outside, inside))
    cutByLines(n, format, outside, inside);
  // The subdivision ends here: the records keep only their data.
  for (size_t k = insideBefore; k < inside.size(); ++k)
    std::fill(std::begin(inside[k].vertices), std::end(inside[k].vertices), nullptr);
  for (size_t k = outsideBefore; k < outside.size(); ++k)
    std::fill(std::begin(outside[k].vertices), std::end(outside[k].vertices), nullptr);
  // The vertices end here, which is why the records had to give up their pointers first. Their
  // data stays valid in the source buffer or in mVertexData.
  clear();
}

bool OvTriangleCutter::fileTriangle(const CutVec3& n, OvVertex* const (&corners)[3], const OvTriangle& whole,
                                    const OvGraphics::OvVertexFormat* format, std::vector<OvTriangle>& outside,
                                    std::vector<OvTriangle>& inside)
{
  // Goes from the cheap certain answers to the costly ones. The result is true when pieces were
  // made and need checking, and false when the triangle was filed whole. Without precise cutting,
  // a triangle found to be crossed returns false and is put in neither list.
  std::vector<CutVec2> projected(3);
  unsigned nbInside = 0, nbOnEdge = 0;
  for (unsigned k = 0; k < 3; ++k) {
    projected[k] = project(corners[k]);
    corners[k]->inside = isInside(projected[k]);
    nbInside += corners[k]->inside ? 1 : 0;
    nbOnEdge += isOnEdgeOfCutPolygon(corners[k], mDistanceTolerance).first ? 1 : 0;
  }
  // A triangle whose corners all lie on the outline of a convex polygon is inside it; the
  // outline of a concave one may still pass through it.
  if (nbOnEdge == 3 && !(mConcaveCutPolygon && (mCuttingPrecise || isIntersecting(projected) != ~0u))) {
    (isInsideCutPolygon(whole) ? inside : outside).push_back(whole);
    return false;
  }
  // Three corners inside a convex polygon prove the whole triangle inside. With a concave one a
  // notch may still reach in, so the tests go on.
  if (!mConcaveCutPolygon && nbInside == 3) {
    inside.push_back(whole);
    return false;
  }
  // A triangle seen edge-on (a wall along the axis) has no area in the plane for the tracing
  // to divide: where the outline crosses it, it is cut by the prism's sides themselves.
  const bool edgeOn = getArea(whole) / (mUnitScale.x * mUnitScale.y) <= 1e-9 * cutSpatialArea(whole);
  if (mCuttingPrecise && (touchesOutline(projected, nbOnEdge) || (edgeOn && isIntersecting(projected) != ~0u))) {
    // The tracing below and the whole filings after it take touching outlines for crossings
    // or for none at random.
    cutByLines(n, format, outside, inside);
    return true;
  }
  // One side near the polygon's box is enough to ask for the exact crossing tests, which compare
  // each side of the triangle with those of the polygon.
  bool crossingBox = false;
  for (unsigned k = 0; k < 3; ++k)
    crossingBox = crossingBox || isIntersectingBoundingBox(projected[k], projected[(k + 1) % 3]);
  if (crossingBox) {
    const unsigned j = isIntersecting(projected);
    if (j != ~0u) {
      if (!mCuttingPrecise)
        return false;
      // The side that was found crossing becomes the start of the walk, so the tracing begins with
      // a known hit.
      cutFace(n, j, format, outside, inside);
      return true;
    }
    // The crossing test takes sides within a quarter of a degree of each other for parallel:
    // an outline crossing the triangle that shallowly (every side of a sliver, or of a ground
    // squeezed along one plane coordinate) still divides it.
    if (crossesShallowly(projected)) {
      if (!mCuttingPrecise)
        return false;
      cutByLines(n, format, outside, inside);
      return true;
    }
  }
  // No crossing was found by now. In precise mode a corner on the outline has been dealt with
  // above, so the second condition matters only for the other mode.
  if (nbInside == 3 || (nbInside > 0 && nbOnEdge > 0)) {
    inside.push_back(whole);
  } else if (nbInside == 0 && isCutPolygonInsideTriangle()) {
    // The polygon lies within the triangle and leaves a hole in it. Without precise cutting such a
    // triangle goes into neither list.
    if (mCuttingPrecise) {
      triangulateWithHole(n, format, outside, inside);
      return true;
    }
  } else {
    outside.push_back(whole);
  }
  return false;
}

bool OvTriangleCutter::crossesShallowly(const std::vector<CutVec2>& outline) const
{
  const size_t n = outline.size();
  const size_t m = mCutPolygon.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < m; ++j) {
      const CutVec2& a = outline[i];
      const CutVec2& b = outline[(i + 1) % n];
      const CutVec2& c = mCutPolygon[j];
      const CutVec2& d = mCutPolygon[(j + 1) % m];
      // Looks at exactly the pairs that isIntersecting leaves out. A yes or no is enough, since
      // cutByLines needs no starting side.
      if (!isCongruent(a, b, c, d, cCutTolerance))
        continue;
      double s, t;
      cutCrossingParameters(a, b, c, d, s, t);
      if (cutIsOpenUnit(s) && cutIsOpenUnit(t))
        return true;
    }
  return false;
}

bool OvTriangleCutter::touchesOutline(const std::vector<CutVec2>& projected, unsigned nbOnEdge) const
{
  // Looks for contact both ways: a triangle corner on a side of the polygon, already counted by
  // the caller, or a polygon point on a side of the triangle.
  if (nbOnEdge > 0)
    return true;
  for (const CutVec2& p : mCutPolygon)
    for (unsigned k = 0; k < 3; ++k) {
      const CutVec2& a = projected[k];
      const CutVec2& b = projected[(k + 1) % 3];
      const CutVec2 ab(b.x - a.x, b.y - a.y), ap(p.x - a.x, p.y - a.y);
      const double length2 = ab.x * ab.x + ab.y * ab.y;
      // Clamping keeps the ends of the side in the test, unlike isOnEdge, so a polygon point on a
      // triangle corner counts as a contact.
      const double t = length2 > 0.0 ? std::max(0.0, std::min(1.0, (ap.x * ab.x + ap.y * ab.y) / length2)) : 0.0;
      const double dx = ap.x - t * ab.x, dy = ap.y - t * ab.y;
      if (dx * dx + dy * dy < mDistanceTolerance * mDistanceTolerance)
        return true;
    }
  return false;
}

void OvTriangleCutter::cutByLines(const CutVec3& normal, const OvGraphics::OvVertexFormat* format,
                                  std::vector<OvTriangle>& outside, std::vector<OvTriangle>& inside)
{
  // A point of a piece: its plane position and its weights over the three corners.
  struct PiecePoint
  {
    CutVec2 p;
    CutVec3 w;
  };
  typedef std::vector<PiecePoint> Piece;
  // Treats the triangle as one convex piece and divides the pieces by the full line through each
  // polygon side in turn. No line then passes through the interior of a finished piece, beyond the
  // tolerance, so the piece cannot straddle the outline. This needs no tracing, at the price of
  // more pieces than the outline alone would make.
  OvVertex* corners[3] = {mVertices[0].get(), mVertices[1].get(), mVertices[2].get()};
  std::vector<Piece> pieces(1);
  double size = 0.0;
  for (unsigned k = 0; k < 3; ++k) {
    const CutVec2 p = project(corners[k]);
    // A corner has a weight of exactly 1.0, by which the output step recognises it and uses the
    // source record again.
    pieces[0].push_back({p, CutVec3(k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0)});
    size = std::max(size, std::max(std::fabs(p.x), std::fabs(p.y)));
  }
  const double tolerance = 1e-12 * std::max(size, 1.0);
  const size_t m = mCutPolygon.size();
  for (size_t j = 0; j < m; ++j) {
    const CutVec2& c = mCutPolygon[j];
    const CutVec2& d = mCutPolygon[(j + 1) % m];
    const double length = std::hypot(d.x - c.x, d.y - c.y);
    if (!(length > 0.0))
      continue;
    auto side = [&](const CutVec2& p) {
      // The signed distance of p from the line, positive on its left. Distances within the
      // tolerance become 0, so a point on the line is given to both halves and does not cause a
      // sliver.
      const double s = ((d.x - c.x) * (p.y - c.y) - (d.y - c.y) * (p.x - c.x)) / length;
      return std::fabs(s) <= tolerance ? 0.0 : s;
    };
    std::vector<Piece> next;
    for (const Piece& piece : pieces) {
      Piece left, right;
      // A piece that the line does not divide (one lying along it: a piece of a triangle seen
      // edge-on) stays whole.
      bool anyLeft = false, anyRight = false;
      for (size_t k = 0; k < piece.size(); ++k) {
        const PiecePoint& a = piece[k];
        const PiecePoint& b = piece[(k + 1) % piece.size()];
        const double sa = side(a.p), sb = side(b.p);
        anyLeft = anyLeft || sa > 0.0;
        anyRight = anyRight || sa < 0.0;
        if (sa >= 0.0)
          left.push_back(a);
        if (sa <= 0.0)
          right.push_back(a);
        // A new point is needed only where the ends lie strictly on opposite sides. With distances
        // 1 and -3, t is 1 / 4, a quarter of the way from a to b, and the weights are mixed by the
        // same share.
        if ((sa > 0.0 && sb < 0.0) || (sa < 0.0 && sb > 0.0)) {
          const double t = sa / (sa - sb);
          const PiecePoint x = {CutVec2(a.p.x + t * (b.p.x - a.p.x), a.p.y + t * (b.p.y - a.p.y)),
                                a.w + (b.w - a.w) * t};
          left.push_back(x);
          right.push_back(x);
        }
      }
      if (anyLeft && anyRight && left.size() >= 3 && right.size() >= 3) {
        next.push_back(left);
        next.push_back(right);
      } else {
        next.push_back(piece);
      }
    }
    // The next polygon side works on the pieces left by this one, so their number can grow with
    // each line.
    pieces.swap(next);
  }
  // Pieces are measured in space: those of a triangle seen edge-on have no area in the plane.
  double spaceSize = 1.0;
  for (const OvVertex* corner : corners)
    for (unsigned k = 0; k < 3; ++k)
      spaceSize = std::max(spaceSize, std::fabs(corner->position[k]));
  const double spaceTolerance = 1e-12 * spaceSize;
  auto spatial = [&](const CutVec3& w) {
    return corners[0]->position * w.x + corners[1]->position * w.y + corners[2]->position * w.z;
  };
  auto areaOf = [&](const PiecePoint& a, const PiecePoint& b, const PiecePoint& c) {
    const CutVec3 pa = spatial(a.w);
    return 0.5 * (spatial(b.w) - pa).cross(spatial(c.w) - pa).getLength();
  };
  for (const Piece& piece : pieces) {
    CutVec2 centre(0.0, 0.0);
    for (const PiecePoint& point : piece)
      centre = CutVec2(centre.x + point.p.x / double(piece.size()), centre.y + point.p.y / double(piece.size()));
    // The mean of a convex piece's points lies within it, and the piece lies on one side of the
    // outline, so this single test decides for all of it.
    std::vector<OvTriangle>& target = cutPointInPolygon(mCutPolygon, centre) ? inside : outside;
    std::vector<const OvVertex*> vertices;
    for (const PiecePoint& point : piece) {
      const OvVertex* corner = nullptr;
      for (unsigned k = 0; k < 3; ++k)
        if (point.w[k] == 1.0)
          corner = corners[k];
      // Each piece makes its own vertex for a cut point, even where its neighbour has one at the
      // same place. closeSeams later gives them one position.
      if (corner == nullptr) {
        OvVertex* v = newVertex();
        setVertexData(v, format,
                      OvCoordinateInterpolator(corners[0], corners[1], corners[2], point.w.x, point.w.y, point.w.z));
        corner = v;
      }
      vertices.push_back(corner);
    }
    // A convex piece can be fanned out from its first point: one of five points gives three
    // triangles.
    for (size_t k = 1; k + 1 < piece.size(); ++k) {
      if (areaOf(piece[0], piece[k], piece[k + 1]) <= spaceTolerance * spaceTolerance)
        continue;
      OvTriangle triangle;
      const OvVertex* ordered[3] = {vertices[0], vertices[k], vertices[k + 1]};
      // The normal is that of the source order, so exchanging two corners makes the piece face the
      // way its triangle did.
      if ((ordered[1]->position - ordered[0]->position).cross(ordered[2]->position - ordered[0]->position).dot(normal) <
          0.0)
        std::swap(ordered[1], ordered[2]);
      for (unsigned q = 0; q < 3; ++q) {
        triangle.data[q] = ordered[q]->data;
        triangle.vertices[q] = ordered[q];
      }
      target.push_back(triangle);
    }
  }
}

bool OvTriangleCutter::checkCoverage(const OvTriangle& whole, size_t insideBefore, size_t outsideBefore,
                                     std::vector<OvTriangle>& outside, std::vector<OvTriangle>& inside) const
{
  // A subdivision whose pieces do not cover the triangle once (a configuration the tracing
  // does not resolve, such as a polygon corner on the triangle's outline where the next edge
  // starts) would lose or repeat surface: its pieces are dropped, for the triangle to be cut
  // line by line.
  double covered = 0.0;
  // A gap makes the sum smaller than the full triangle and an overlap makes it larger. The areas
  // are taken in space, so a triangle seen edge-on can be checked too.
  for (size_t k = insideBefore; k < inside.size(); ++k)
    covered += cutSpatialArea(inside[k]);
  for (size_t k = outsideBefore; k < outside.size(); ++k)
    covered += cutSpatialArea(outside[k]);
  const double full = cutSpatialArea(whole);
  // Nor may a piece reach over the outline (tolerances that let the tracing miss a crossing
  // near a corner or along a nearly parallel side): no corner of a piece lies clearly on the
  // other side, no side of the outline clearly crosses a side of a piece, and no corner of the
  // outline lies clearly within a piece.
  double size = 1.0;
  for (const OvTriangleCutter::OvVertex* corner : whole.vertices)
    size = std::max(size, std::max(std::fabs(project(corner).x), std::fabs(project(corner).y)));
  const double tolerance = 1e-6 * size;
  auto reachesOver = [&](const OvTriangle& piece, bool isInside) {
    CutVec2 p[3];
    for (unsigned k = 0; k < 3; ++k) {
      p[k] = project(piece.vertices[k]);
      // A corner on the outline may be counted on either side, so a wrong answer matters only when
      // the corner is farther away than the tolerance.
      if (cutPointInPolygon(mCutPolygon, p[k]) != isInside && cutDistanceToOutline(mCutPolygon, p[k]) > tolerance)
        return true;
    }
    // The signed distance of q from the line through a and b, 0 when they coincide.
    auto offset = [](const CutVec2& a, const CutVec2& b, const CutVec2& q) {
      const double length = (b - a).getLength();
      return length > 0.0 ? cutCross2(b - a, q - a) / length : 0.0;
    };
    const size_t n = mCutPolygon.size();
    for (unsigned k = 0; k < 3; ++k) {
      const CutVec2& a = p[k];
      const CutVec2& b = p[(k + 1) % 3];
      for (size_t j = 0; j < n; ++j) {
        const CutVec2& c = mCutPolygon[j];
        const CutVec2& d = mCutPolygon[(j + 1) % n];
        const double oc = offset(a, b, c), od = offset(a, b, d), oa = offset(c, d, a), ob = offset(c, d, b);
        // Two segments cross clearly when the ends of each lie on opposite sides of the other's
        // line, beyond the tolerance. Mere contact is accepted, since neighbouring pieces meet
        // along the outline.
        if (((oc > tolerance && od < -tolerance) || (oc < -tolerance && od > tolerance)) &&
            ((oa > tolerance && ob < -tolerance) || (oa < -tolerance && ob > tolerance)))
          return true;
      }
    }
    const double area = cutCross2(p[1] - p[0], p[2] - p[0]);
    // A piece with practically no area in the plane cannot contain a point of the outline.
    if (!(std::fabs(area) > tolerance * tolerance))
      return false;
    for (const CutVec2& q : mCutPolygon) {
      bool within = true;
      for (unsigned k = 0; k < 3 && within; ++k) {
        const CutVec2 edge = p[(k + 1) % 3] - p[k];
        // The sign of the area makes the test work for both windings. The cross product is a
        // distance times the edge length, so the tolerance is multiplied by that length too.
        within = cutCross2(edge, q - p[k]) * (area > 0.0 ? 1.0 : -1.0) > tolerance * edge.getLength();
      }
      if (within)
        return true;
    }
    return false;
  };
  bool misplaced = false;
  for (size_t k = insideBefore; k < inside.size() && !misplaced; ++k)
    misplaced = reachesOver(inside[k], true);
  for (size_t k = outsideBefore; k < outside.size() && !misplaced; ++k)
    misplaced = reachesOver(outside[k], false);
  // With a full measure of 2, a sum that is off by more than 0.000002 is refused. Shrinking both
  // lists to their former counts removes this triangle's pieces and nothing else.
  if (misplaced || std::fabs(covered - full) > 1e-6 * full) {
    inside.resize(insideBefore);
    outside.resize(outsideBefore);
    return false;
  }
  return true;
}

void OvTriangleCutter::closeSeams(const OvGraphics::OvVertexFormat* format, std::vector<OvTriangle>& outside,
                                  std::vector<OvTriangle>& inside)
{
  // Without new vertices no triangle was divided, so there is no seam. Otherwise new points that
  // nearly coincide get one position, then points lying on a neighbour's side are worked into that
  // neighbour. It needs the finished lists of a primitive, before createPrimitive copies the
  // records.
  if (mVertexData.empty() || format == nullptr)
    return;
  std::unordered_set<const unsigned char*> made;
  for (const std::unique_ptr<unsigned char[]>& block : mVertexData)
    made.insert(block.get());
  // The pieces are compared in the box of their positions taken to unit size along every axis,
  // so that geometry squeezed along one axis is treated as the same geometry unsqueezed.
  CutVec3 minimum(cCutLargest, cCutLargest, cCutLargest), maximum(-cCutLargest, -cCutLargest, -cCutLargest);
  // mVertexData can still hold blocks from earlier primitives of the same shape. Only records met
  // in the two lists are sorted into sources and news.
  std::vector<const unsigned char*> sources, news;
  std::unordered_set<const unsigned char*> seen;
  for (const std::vector<OvTriangle>* list : {&inside, &outside})
    for (const OvTriangle& triangle : *list)
      for (const unsigned char* data : triangle.data) {
        // Triangles share records, and each record is to be measured and sorted once.
        if (!seen.insert(data).second)
          continue;
        const CutVec3 p = cutLocalPosition(data, mPositionOffset);
        minimum = CutVec3::getMinimum(minimum, p);
        maximum = CutVec3::getMaximum(maximum, p);
        (made.count(data) != 0 ? news : sources).push_back(data);
      }
  if (news.empty())
    return;
  CutVec3 extent;
  double tolerance = 1e-6;
  for (unsigned k = 0; k < 3; ++k) {
    extent[k] = maximum[k] - minimum[k];
    // Geometry flat along an axis has no extent to divide by, so that axis keeps its own scale.
    if (!(extent[k] > 0.0))
      extent[k] = 1.0;
    // A few steps of single precision at the size of the coordinates.
    const double magnitude = std::max(std::fabs(minimum[k]), std::fabs(maximum[k]));
    // Coordinates near 1000 with an extent of 1 give about 16 * 1000 * 1.19e-7, or 0.0019. The
    // largest value over the three axes holds for all of them.
    tolerance = std::max(tolerance, 16.0 * magnitude * std::numeric_limits<float>::epsilon() / extent[k]);
  }
  auto unit = [&](const unsigned char* data) {
    const CutVec3 p = cutLocalPosition(data, mPositionOffset);
    return CutVec3((p.x - minimum.x) / extent.x, (p.y - minimum.y) / extent.y, (p.z - minimum.z) / extent.z);
  };
  auto samePosition = [&](const unsigned char* a, const unsigned char* b) {
    // Compares bytes without a tolerance. Joined points agree exactly because their positions are
    // copied and not computed again.
    return std::memcmp(a + mPositionOffset, b + mPositionOffset, 3 * sizeof(float)) == 0;
  };

  // One point made by several triangles takes one position: a source corner's when it lies at
  // one, else that of the first vertex made there.
  typedef std::multimap<double, const unsigned char*> ByX;
  ByX corners, points;
  for (const unsigned char* data : sources)
    corners.emplace(unit(data).x, data);
  auto near = [&](const ByX& set, const CutVec3& p) -> const unsigned char* {
    // The map is ordered by x, so only a narrow band has to be searched. The first entry within
    // the tolerance is taken, which need not be the nearest.
    for (auto it = set.lower_bound(p.x - tolerance); it != set.end() && it->first <= p.x + tolerance; ++it) {
      const CutVec3 q = unit(it->second);
      if (std::fabs(q.y - p.y) <= tolerance && std::fabs(q.z - p.z) <= tolerance)
        return it->second;
    }
    return nullptr;
  };
  for (const unsigned char* data : news) {
    const CutVec3 p = unit(data);
    // Source corners come first, because their records belong to the source buffer and must not
    // move; the new vertex moves to them.
    const unsigned char* same = near(corners, p);
    if (same == nullptr)
      same = near(points, p);
    if (same == nullptr) {
      // Nothing lies here yet, so this vertex sets the position for later ones. The map thus holds
      // one vertex for each new place, which the search along sides relies on.
      points.emplace(p.x, data);
      continue;
    }
    // Writing through the const pointer is allowed here because a new record is a block of
    // mVertexData and not part of the source mesh.
    if (!samePosition(same, data))
      std::memcpy(const_cast<unsigned char*>(data) + mPositionOffset, same + mPositionOffset, 3 * sizeof(float));
  }

  // The new points that lie within a side of a piece, ordered from its first corner.
  auto pointsWithin = [&](const unsigned char* a, const unsigned char* b) {
    std::vector<std::pair<double, const unsigned char*>> found;
    const CutVec3 pa = unit(a), pb = unit(b);
    const CutVec3 ab = pb - pa;
    const double length = ab.getLength();
    // A side no longer than the tolerance has no room for a point between its ends.
    if (!(length > tolerance))
      return found;
    for (auto it = points.lower_bound(std::min(pa.x, pb.x) - tolerance);
         it != points.end() && it->first <= std::max(pa.x, pb.x) + tolerance; ++it) {
      // A point already joined to an end of the side is not a point within it.
      if (samePosition(it->second, a) || samePosition(it->second, b))
        continue;
      const CutVec3 p = unit(it->second);
      const double t = (p - pa).dot(ab) / (length * length);
      // t times the length is the distance from the first end, so points too close to either end
      // are left out. The last condition keeps those that lie on the side itself.
      if (t * length > tolerance && (1.0 - t) * length > tolerance && (p - (pa + ab * t)).getLength() < tolerance)
        found.emplace_back(t, it->second);
    }
    // The fan needs the points in order along the side, while the map gives them by x.
    std::sort(found.begin(), found.end(),
              [](const std::pair<double, const unsigned char*>& x, const std::pair<double, const unsigned char*>& y) {
                return x.first < y.first;
              });
    return found;
  };
  // A vertex of the side from a to b at parameter t: its attributes along the side, its
  // position that of the point it meets.
  auto vertexOnSide = [&](const unsigned char* a, const unsigned char* b, double t, const unsigned char* point) {
    OvVertex from, to, between;
    from.data = a;
    from.position = cutLocalPosition(a, mPositionOffset);
    to.data = b;
    to.position = cutLocalPosition(b, mPositionOffset);
    setVertexData(&between, format, OvCoordinateInterpolator(&from, &to, t));
    // setVertexData appended its block last, so this is the vertex just made. Its interpolated
    // position may differ from the point by rounding, and the copied bytes are what closes the
    // seam.
    std::memcpy(mVertexData.back().get() + mPositionOffset, point + mPositionOffset, 3 * sizeof(float));
    return static_cast<const unsigned char*>(mVertexData.back().get());
  };
  typedef std::array<const unsigned char*, 3> Corners;
  typedef std::array<std::vector<const unsigned char*>, 3> SidePoints;
  // Fans the triangle out from the corner opposite the first side holding points; the two
  // outer triangles of the fan keep the points of the other two sides.
  std::function<void(const Corners&, const SidePoints&, std::vector<OvTriangle>&)> fan =
      [&](const Corners& c, const SidePoints& on, std::vector<OvTriangle>& out) {
        // The first side that still holds points is resolved at this level. When no side does, the
        // triangle is final and goes to the output.
        unsigned k = 0;
        while (k < 3 && on[k].empty())
          ++k;
        if (k == 3) {
          OvTriangle triangle;
          for (unsigned q = 0; q < 3; ++q)
            triangle.data[q] = c[q];
          out.push_back(triangle);
          return;
        }
        const unsigned char* c0 = c[k];
        const unsigned char* c1 = c[(k + 1) % 3];
        const unsigned char* c2 = c[(k + 2) % 3];
        // With two points on the side the row is c0, p1, p2, c1, which gives three triangles that
        // share c2.
        std::vector<const unsigned char*> row = {c0};
        row.insert(row.end(), on[k].begin(), on[k].end());
        row.push_back(c1);
        for (size_t i = 0; i + 1 < row.size(); ++i) {
          SidePoints sub;
          // The last triangle contains the side from c1 to c2 and the first one the side from c2
          // to c0, so they inherit the points there. Side 0 of each is now free of points, so at
          // most three levels split before the recursion ends.
          if (i + 2 == row.size())
            sub[1] = on[(k + 1) % 3];
          if (i == 0)
            sub[2] = on[(k + 2) % 3];
          fan(Corners{row[i], row[i + 1], c2}, sub, out);
        }
      };
  for (std::vector<OvTriangle>* list : {&inside, &outside}) {
    std::vector<OvTriangle> sealed;
    sealed.reserve(list->size());
    for (const OvTriangle& triangle : *list) {
      SidePoints on;
      bool any = false;
      for (unsigned k = 0; k < 3; ++k) {
        const unsigned char* a = triangle.data[k];
        const unsigned char* b = triangle.data[(k + 1) % 3];
        // Each piece gets its own vertex at the point, with attributes taken along its own side,
        // so differing attributes across the seam are not mixed.
        for (const std::pair<double, const unsigned char*>& hit : pointsWithin(a, b))
          on[k].push_back(vertexOnSide(a, b, hit.first, hit.second));
        any = any || !on[k].empty();
      }
      if (!any) {
        sealed.push_back(triangle);
        continue;
      }
      fan(Corners{triangle.data[0], triangle.data[1], triangle.data[2]}, on, sealed);
    }
    // A piece whose corners became one point covers nothing.
    sealed.erase(std::remove_if(sealed.begin(), sealed.end(),
                                [&](const OvTriangle& t) {
                                  return samePosition(t.data[0], t.data[1]) || samePosition(t.data[1], t.data[2]) ||
                                         samePosition(t.data[2], t.data[0]);
                                }),
                 sealed.end());
    list->swap(sealed);
  }
}

// ---------------------------------------------------------------------------------------
// Subdivision

void OvTriangleCutter::splitEdge(OvEdge* h, OvVertex* v)
{
  // Let h run from a to b and g back from b to a. Afterwards h runs from a to v, n1 from v to b, g
  // from b to v and n2 from v to a. Twins are paired again as h with n2 and g with n1, and both
  // faces keep closed rings. v gets an edge on the face of h.
  OvEdge* g = h->twin;
  OvEdge* n1 = newEdge();
  OvEdge* n2 = newEdge();
  n1->origin = v;
  n1->face = h->face;
  n1->twin = g;
  n1->next = h->next;
  h->next = n1;
  h->twin = n2;
  n2->origin = v;
  n2->face = g->face;
  n2->twin = h;
  n2->next = g->next;
  g->next = n2;
  g->twin = n1;
  v->edge = n1;
}

OvTriangleCutter::OvVertex* OvTriangleCutter::createAndInsertVertex(const OvGraphics::OvVertexFormat* format,
                                                                    OvVertex* a, OvVertex* b, const double& t)
{
  // The half-edge from a to b: around a, from its edge through twin.next.
  OvEdge* h = a->edge;
  // Each step crosses to the twin and takes its next, which is another edge leaving a. The guard
  // ends the search when a ring does not lead to b.
  for (size_t guard = 0; h != nullptr && h->next->origin != b && guard <= mEdges.size(); ++guard)
    h = h->twin->next;
  // There is no edge from a straight to b, so nothing is inserted; collectCrossings tests for this
  // null.
  if (h == nullptr || h->next->origin != b)
    return nullptr;
  OvVertex* v = newVertex();
  splitEdge(h, v);
  setVertexData(v, format, OvCoordinateInterpolator(a, b, double(float(t))));
  return v;
}

void OvTriangleCutter::createAndConnectEdge(OvVertex* a, OvVertex* b)
{
  // Both incoming edges are looked up before the links change, since the joining below redirects
  // them.
  OvEdge* inA = incoming(a);
  OvEdge* inB = incoming(b);
  OvEdge* e = newEdge();
  OvEdge* f = newEdge();
  e->origin = a;
  f->origin = b;
  e->twin = f;
  f->twin = e;
  e->onCutPolygon = f->onCutPolygon = true;
  // Both new halves get face 0, so traverseFaces walks the faces on either side of them. Which
  // face is inside the polygon is decided later by position.
  e->face = f->face = 0;
  // The face is divided by two detours: what arrived at a now goes along e and on from b, and what
  // arrived at b goes along f and on from a.
  inA->next = e;
  e->next = b->edge;
  inB->next = f;
  f->next = a->edge;
}

OvTriangleCutter::OvVertex* OvTriangleCutter::createAndConnectVertex(const CutVec2& p,
                                                                     const OvGraphics::OvVertexFormat* format,
                                                                     OvVertex* connectTo)
{
  // A polygon corner that falls on an existing edge has to split that edge. Treated as an inner
  // point, it would leave a vertex on the edge without being part of it.
  OvEdge* h = isOnEdge(p, mDistanceTolerance);
  const CutVec3 weights = getBarycentricCoords3D(p);
  OvVertex* q = newVertex();
  setVertexData(q, format,
                OvCoordinateInterpolator(mVertices[0].get(), mVertices[1].get(), mVertices[2].get(), weights.x,
                                         weights.y, weights.z));
  if (h != nullptr) {
    splitEdge(h, q);
    createAndConnectEdge(connectTo, q);
    return q;
  }
  OvEdge* in = incoming(connectTo);
  OvEdge* s = newEdge();
  OvEdge* r = newEdge();
  s->origin = q;
  r->origin = connectTo;
  s->onCutPolygon = r->onCutPolygon = true;
  s->twin = r;
  r->twin = s;
  q->edge = s;
  // The point hangs in its face as the tip of a spur: the ring goes out along r, comes back along
  // s and continues as before. A later edge from the tip turns the spur into part of a dividing
  // path.
  r->next = s;
  s->next = in->next;
  in->next = r;
  return q;
}

void OvTriangleCutter::setVertexData(OvVertex* vertex, const OvGraphics::OvVertexFormat* format,
                                     const OvCoordinateInterpolator& interpolator)
{
  const OvVertex* a = interpolator.mA;
  const OvVertex* b = interpolator.mB;
  // With two vertices mB stands in for the third, so the reads below have a valid source.
  const OvVertex* c = interpolator.mC != nullptr ? interpolator.mC : interpolator.mB;
  // Sets the world position, while the block made below holds the attributes in the local space of
  // the source record.
  for (unsigned k = 0; k < 3; ++k)
    vertex->position[k] = interpolator.interpolate(a->position[k], b->position[k], c->position[k]);
  // mVertexData owns the block, so it outlives the vertex and lasts until applyTo has built its
  // primitives.
  const uint32_t size = format->getVertexSize();
  mVertexData.push_back(std::make_unique<unsigned char[]>(size));
  unsigned char* block = mVertexData.back().get();
  // What the interpolation does not cover (bytes of uninterpolated types, components after
  // the third) is the dominant corner's.
  std::memcpy(block, interpolator.getDominant()->data, size);
  vertex->data = block;
  uint32_t offset = 0;
  for (unsigned i = 0; i < format->getNbAttributes(); ++i) {
    const OvGraphics::OvAttributeFormat& attribute = format->getAttribute(i);
    const unsigned component = OvFoundation::sizeOf(attribute.getBaseType());
    const unsigned count = std::min<unsigned>(attribute.getNbValues(), 3);
    for (unsigned k = 0; k < count; ++k) {
      const uint32_t at = offset + k * component;
      double va, vb, vc;
      if (!cutReadComponent(attribute.getBaseType(), a->data + at, va) ||
          !cutReadComponent(attribute.getBaseType(), b->data + at, vb) ||
          !cutReadComponent(attribute.getBaseType(), c->data + at, vc))
        break;
      cutWriteComponent(attribute.getBaseType(), block + at, interpolator.interpolate(va, vb, vc));
    }
    // Moves past the whole attribute and not just the interpolated part. A position of four floats
    // advances by 16 bytes, though the fourth float keeps the dominant corner's value.
    offset += component * attribute.getNbValues();
  }
}

void OvTriangleCutter::cutFace(const CutVec3& normal, const unsigned int& startEdge,
                               const OvGraphics::OvVertexFormat* format, std::vector<OvTriangle>& outside,
                               std::vector<OvTriangle>& inside)
{
  OvCutWalk walk;
  // The first three edges are the inner halves of the sides, in the order createTriangle made
  // them.
  walk.active = {mEdges[0].get(), mEdges[1].get(), mEdges[2].get()};
  walk.corners = {mVertices[0].get(), mVertices[1].get(), mVertices[2].get()};
  const unsigned n = unsigned(mCutPolygon.size());
  unsigned i = startEdge;
  // Goes round the polygon once, from the side known to cross the triangle. The step that leads
  // back to that side closes the path, the others extend it.
  for (unsigned step = 0; step < n; ++step) {
    const unsigned next = (i + 1) % n;
    const std::vector<OvCutHit> hits = collectCrossings(mCutPolygon[i], mCutPolygon[next], format, walk);
    for (const OvCutHit& hit : hits) {
      OvEdge* edge = hit.vertex->edge;
      // The split left one part of the side in the list already, and this adds the other, so later
      // polygon sides are tested against the whole triangle outline. The half within the triangle
      // is chosen, the outer one being marked by face -1.
      walk.active.push_back(edge->face == -1 ? edge->twin : edge);
    }
    if (next == startEdge)
      closePath(hits, walk);
    else
      extendPath(mCutPolygon[i], mCutPolygon[next], hits, format, walk);
    i = next;
  }
  traverseFaces(normal, outside, inside);
}

std::vector<OvTriangleCutter::OvCutHit> OvTriangleCutter::collectCrossings(const CutVec2& pi, const CutVec2& pn,
                                                                           const OvGraphics::OvVertexFormat* format,
                                                                           OvCutWalk& walk)
{
  std::vector<OvCutHit> hits;
  auto setSide = [&](const CutVec2& a, const CutVec2& b) {
    // Runs while the side is still 2 and sets no 2 itself, so the first hit decides. A side of 1
    // means that the walk is outside the triangle and -1 that it is inside; extendPath and
    // closePath go by this.
    if (walk.side != 2)
      return;
    const CutVec2 direction = cutNormalized2(b - a);
    if (direction.getLength() < cCutEpsilon) {
      walk.side = -1;
      return;
    }
    const CutVec2 toPoint = pi - a;
    if (toPoint.isNull()) {
      walk.side = 0;
      return;
    }
    // The sign tells on which side of the triangle's edge the polygon side starts. Triangle and
    // polygon share one winding, so the same sign means outside for each edge.
    const double dot = cutCross2(direction, cutNormalized2(toPoint));
    walk.side = dot > cCutTolerance ? 1 : (dot < -cCutTolerance ? -1 : 0);
  };
  const size_t nbActive = walk.active.size();
  for (size_t k = 0; k < nbActive; ++k) {
    OvEdge* h = walk.active[k];
    const CutVec2 a = project(h->origin);
    const CutVec2 b = project(h->next->origin);
    if (!isCongruent(a, b, pi, pn, cCutTolerance)) {
      double s, t;
      cutCrossingParameters(a, b, pi, pn, s, t);
      if (cutIsNearUnit(s) && cutIsNearUnit(t)) {
        OvVertex* v = createAndInsertVertex(format, h->origin, h->next->origin, s);
        if (v != nullptr) {
          hits.push_back({t, v});
          setSide(a, b);
        }
      }
    }
    double s;
    // Finds the end of the polygon side lying on the triangle's side, even where the parallel test
    // above passed the pair over. The second condition prevents another vertex when the last hit
    // already lies at that end.
    if (isPointOnEdge(a, b, pi, pn, cCutTolerance, s) && (hits.empty() || 1.0 - hits.back().t >= cCutTolerance)) {
      OvVertex* v = createAndInsertVertex(format, h->origin, h->next->origin, s);
      if (v != nullptr) {
        hits.push_back({1.0, v});
        setSide(a, b);
      }
    }
  }
  return hits;
}

void OvTriangleCutter::closePath(const std::vector<OvCutHit>& hits, OvCutWalk& walk)
{
  std::vector<OvVertex*>& path = walk.path;
  // Inside the triangle the open path must end: at the one crossing if there is one, otherwise
  // back at its first vertex.
  if (walk.side == -1 && !path.empty()) {
    if (hits.size() == 1)
      createAndConnectEdge(path.back(), hits[0].vertex);
    else
      createAndConnectEdge(path.back(), path.front());
  } else if (hits.size() == 1 && !path.empty()) {
    // The walk was not inside, so this last side enters the triangle at the hit and runs from
    // there to the first vertex of the path.
    walk.side = -1;
    path.push_back(hits[0].vertex);
    createAndConnectEdge(hits[0].vertex, path.front());
  } else if (hits.size() == 2) {
    // The last side passes straight through the triangle. Ordering by t makes the new edge follow
    // the direction of the polygon.
    if (hits[1].t <= hits[0].t)
      createAndConnectEdge(hits[1].vertex, hits[0].vertex);
    else
      createAndConnectEdge(hits[0].vertex, hits[1].vertex);
  }
}

void OvTriangleCutter::extendPath(const CutVec2& pi, const CutVec2& pn, const std::vector<OvCutHit>& hits,
                                  const OvGraphics::OvVertexFormat* format, OvCutWalk& walk)
{
  std::vector<OvVertex*>& path = walk.path;
  // One hit from outside means that the polygon enters here: the hit joins the path, and the end
  // of the side follows as a point within the triangle.
  if (hits.size() == 1 && walk.side == 1) {
    walk.side = -1;
    path.push_back(hits[0].vertex);
    path.push_back(createAndConnectVertex(pn, format, hits[0].vertex));
  } else if (hits.size() == 1) {
    walk.side = 1;
    if (!path.empty()) {
      createAndConnectEdge(path.back(), hits[0].vertex);
      path.push_back(hits[0].vertex);
    } else {
      // The walk began inside the triangle, so the start of this side is not in the mesh yet. It
      // is made here and becomes the first vertex of the path, which closePath returns to.
      path.push_back(createAndConnectVertex(pi, format, hits[0].vertex));
      path.push_back(hits[0].vertex);
    }
  } else if (hits.size() == 2) {
    // Two hits are an entry and an exit, so the walk is outside afterwards.
    walk.side = 1;
    if (!OvFoundation::isDoubleAlmostEqual(hits[0].t, hits[1].t, 4) && hits[1].t > hits[0].t) {
      createAndConnectEdge(hits[0].vertex, hits[1].vertex);
      path.push_back(hits[0].vertex);
      path.push_back(hits[1].vertex);
    } else {
      createAndConnectEdge(hits[1].vertex, hits[0].vertex);
      path.push_back(hits[1].vertex);
      path.push_back(hits[0].vertex);
    }
  } else if (hits.empty() && walk.side == -1 && !path.empty() && isInsideTriangle(walk.corners, pn)) {
    // The side stays within the triangle, so the path grows by the polygon's next corner.
    path.push_back(createAndConnectVertex(pn, format, path.back()));
  }
}

void OvTriangleCutter::triangulateWithHole(const CutVec3& normal, const OvGraphics::OvVertexFormat* format,
                                           std::vector<OvTriangle>& outside, std::vector<OvTriangle>& inside)
{
  const size_t n = mCutPolygon.size();
  if (n < 3)
    return;
  OvVertex* corners[3] = {mVertices[0].get(), mVertices[1].get(), mVertices[2].get()};
  std::vector<OvEdge*> a(n), b(n);
  std::vector<OvVertex*> hole(n);
  for (size_t k = 0; k < n; ++k) {
    // Two rings run along the outline: the one of face 2 encloses the polygon, and that of face 1
    // bounds the rest of the triangle.
    a[k] = newEdge();
    a[k]->face = 2;
    b[k] = newEdge();
    b[k]->face = 1;
    const CutVec3 weights = getBarycentricCoords3D(mCutPolygon[k]);
    hole[k] = newVertex();
    setVertexData(hole[k], format,
                  OvCoordinateInterpolator(corners[0], corners[1], corners[2], weights.x, weights.y, weights.z));
    a[k]->origin = b[k]->origin = hole[k];
    hole[k]->edge = a[k];
  }
  for (size_t k = 0; k < n; ++k) {
    a[k]->next = a[(k + 1) % n];
    // This ring runs backwards, as a border of the surrounding face has to. With four points, b[0]
    // leads to b[3], and a[3], which goes from point 3 to point 0, has b[0] as its twin.
    b[k]->next = b[(k + n - 1) % n];
    a[k]->twin = b[(k + 1) % n];
    b[(k + 1) % n]->twin = a[k];
  }
  // The rest of the triangle has a hole, which cannot be walked as one ring. Two bridges from the
  // outline to corners 0 and 1 divide it into faces with a single border each.
  for (OvVertex* corner : {corners[0], corners[1]}) {
    double best = 3.4028234663852886e38;
    OvVertex* nearest = nullptr;
    for (OvVertex* v : hole) {
      const double distance = (v->position - corner->position).getSqrLength();
      if (distance < best) {
        best = distance;
        nearest = v;
      }
    }
    if (nearest != nullptr)
      createAndConnectEdge(nearest, corner);
  }
  traverseFaces(normal, outside, inside);
}

void OvTriangleCutter::traverseFaces(const CutVec3& normal, std::vector<OvTriangle>& outside,
                                     std::vector<OvTriangle>& inside) const
{
  // Limits the walk, so that a ring that does not return to its start still ends.
  const size_t bound = mEdges.size() / 2;
  for (const std::unique_ptr<OvEdge>& start : mEdges) {
    // Marking edges as they are walked makes each face come up once, whichever of its edges is met
    // first.
    if (start->visited || start->face == -1)
      continue;
    std::vector<const OvVertex*> face;
    OvEdge* edge = start.get();
    do {
      face.push_back(edge->origin);
      edge->visited = true;
      edge = edge->next;
    } while (edge != nullptr && edge != start.get() && face.size() <= bound);
    std::vector<OvTriangle> triangles;
    if (face.size() == 3) {
      OvTriangle triangle;
      const CutVec3 turn = (face[1]->position - face[0]->position).cross(face[2]->position - face[0]->position);
      // Exchanges the last two corners when the face winds against the source normal.
      const unsigned order[3] = {0u, turn.dot(normal) < 0.0 ? 2u : 1u, turn.dot(normal) < 0.0 ? 1u : 2u};
      for (unsigned k = 0; k < 3; ++k) {
        triangle.data[k] = face[order[k]]->data;
        triangle.vertices[k] = face[order[k]];
      }
      triangles.push_back(triangle);
    } else {
      triangles = triangulate(face, normal);
    }
    // The side is found from the position of each triangle, so the face numbers 0, 1 and 2 play no
    // part in it.
    for (const OvTriangle& triangle : triangles)
      (isInsideCutPolygon(triangle) ? inside : outside).push_back(triangle);
  }
}

std::vector<OvTriangleCutter::OvTriangle> OvTriangleCutter::triangulate(const std::vector<const OvVertex*>& face,
                                                                        const CutVec3& normal) const
{
  // The triangulator's smallest ear is absolute: the face is taken to unit size along every
  // axis first, so that the pieces of small triangles, or of triangles squeezed along one axis,
  // are not refused (and lost) for their size alone.
  std::vector<CutVec3> local;
  local.reserve(face.size());
  CutVec3 minimum, maximum;
  for (const OvVertex* v : face) {
    // The shape is measured in local coordinates, while the winding further down is checked in
    // world space, where the normal was computed.
    local.push_back(cutLocalPosition(v->data, mPositionOffset));
    minimum = local.size() == 1 ? local.back() : CutVec3::getMinimum(minimum, local.back());
    maximum = local.size() == 1 ? local.back() : CutVec3::getMaximum(maximum, local.back());
  }
  const CutVec3 extent = maximum - minimum;
  CutVec3 scale;
  // A face flat along an axis has no extent there, so the scale stays 1.
  for (unsigned k = 0; k < 3; ++k)
    scale[k] = extent[k] > 0.0 ? 1.0 / extent[k] : 1.0;
  std::vector<OvVec3<float>> points;
  points.reserve(face.size());
  for (const CutVec3& p : local)
    points.emplace_back(float((p.x - minimum.x) * scale.x), float((p.y - minimum.y) * scale.y),
                        float((p.z - minimum.z) * scale.z));
  OvGraphics::OvEarClippingTriangulator triangulator;
  triangulator.triangulate(points);
  // The points were passed in the order of the face, so the indices lead straight back to its
  // vertices. A face that yields too few triangles shows up in checkCoverage as lost area.
  const std::vector<unsigned int>& indices = triangulator.getIndices();
  std::vector<OvTriangle> triangles;
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    const OvVertex* v[3] = {face[indices[k]], face[indices[k + 1]], face[indices[k + 2]]};
    if ((v[1]->position - v[0]->position).cross(v[2]->position - v[0]->position).dot(normal) < 0.0)
      std::swap(v[1], v[2]);
    OvTriangle triangle;
    for (unsigned c = 0; c < 3; ++c) {
      triangle.data[c] = v[c]->data;
      triangle.vertices[c] = v[c];
    }
    triangles.push_back(triangle);
  }
  return triangles;
}

// ---------------------------------------------------------------------------------------
// Scene graphs

OvFoundation::OvVolumeIntersectionState OvTriangleCutter::boundIsInsidePolygon(const OvFoundation::OvBox<double>& bound)
{
  // Inside and outside let the caller file the whole shape unseen, so they are returned only once
  // the tests below support them. In doubt the answer is intersecting, which costs time but leaves
  // the decision to the triangles.
  const CutVec3 minimum = bound.getMinimum();
  const CutVec3& size = bound.getSize();
  const CutVec2 origin = project(minimum);
  // A size is scaled without the shift of the origin, unlike the corner projected above.
  const CutVec2 extent(size[mFirstAxis] * (mInUnitFrame ? mUnitScale.x : 1.0),
                       size[mSecondAxis] * (mInUnitFrame ? mUnitScale.y : 1.0));
  // A bound that shrinks to a point in the plane gives no rectangle to test, so the triangles
  // decide.
  if (extent.isNull())
    return OvFoundation::eIntersecting;
  const std::vector<CutVec2> corners = {origin, origin + CutVec2(0.0, extent.y), origin + extent,
                                        origin + CutVec2(extent.x, 0.0)};
  bool inside[4];
  for (unsigned k = 0; k < 4; ++k)
    inside[k] = isInside(corners[k]);
  // Four corners inside a convex polygon prove the rectangle inside. A concave outline could still
  // reach in between them, so its sides are tested first.
  if (!mConcaveCutPolygon && inside[0] && inside[1] && inside[2] && inside[3])
    return OvFoundation::eInside;
  bool nearBox = false;
  for (unsigned k = 0; k < 4; ++k)
    nearBox = nearBox || isIntersectingBoundingBox(corners[k], corners[(k + 1) % 4]);
  if (nearBox && isIntersecting(corners) != ~0u)
    return OvFoundation::eIntersecting;
  // No side crosses strictly: the outline may still meet the rectangle along its sides or at
  // its corners. A rectangle that any corner, its centre or a point of the outline shows to
  // overlap the polygon is cut triangle by triangle; only one clear of it is wholly outside.
  if (inside[0] && inside[1] && inside[2] && inside[3])
    return OvFoundation::eInside;
  if (inside[0] || inside[1] || inside[2] || inside[3] || isInside(origin + extent * 0.5))
    return OvFoundation::eIntersecting;
  // Catches a polygon that lies wholly within the rectangle, where neither a corner nor a crossing
  // shows the overlap.
  for (const CutVec2& p : mCutPolygon)
    if (p.x >= origin.x && p.x <= origin.x + extent.x && p.y >= origin.y && p.y <= origin.y + extent.y)
      return OvFoundation::eIntersecting;
  return OvFoundation::eOutside;
}

// Writes three vertices for each triangle, without sharing, so sequential indices are enough. The
// bytes are copied, after which neither the source buffer nor mVertexData is needed for the
// result.
OvGraphics::OvPrimitive* OvTriangleCutter::createPrimitive(const OvGraphics::OvPrimitive* source,
                                                           const std::vector<OvTriangle>& triangles)
{
  const OvGraphics::OvVertexFormat* sourceFormat = source->getVertexBuffer(0)->getVertexFormat();
  OvGraphics::OvVertexFormat* format = OvGraphics::OvVertexFormat::create(sourceFormat->getFormatName());
  const uint32_t nbVertices = uint32_t(3 * triangles.size());
  OvGraphics::OvVertexBuffer* buffer = OvGraphics::OvVertexBuffer::create(format, nbVertices, true);
  if (buffer == nullptr)
    return nullptr;
  const uint32_t size = sourceFormat->getVertexSize();
  std::vector<unsigned char> bytes(size_t(size) * nbVertices);
  // With records of 32 bytes, corner 1 of triangle 2 goes to byte (3 * 2 + 1) * 32 = 224.
  for (size_t k = 0; k < triangles.size(); ++k)
    for (unsigned j = 0; j < 3; ++j)
      std::memcpy(bytes.data() + (3 * k + j) * size, triangles[k].data[j], size);
  buffer->setVertices(0, bytes.data(), nbVertices);
  OvGraphics::OvSequentialIndexBuffer* indices = OvGraphics::OvSequentialIndexBuffer::create(0, 0);
  indices->setMaximumIndex(nbVertices);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, nbVertices), ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexFormat(OvGraphics::OvVertexFormat::create(sourceFormat->getFormatName()));
  if (primitive->getCullMode() != source->getCullMode())
    primitive->setCullMode(source->getCullMode());
  if (primitive->getFaceMode() != source->getFaceMode())
    primitive->setFaceMode(source->getFaceMode());
  if (primitive->getShadeMode() != source->getShadeMode())
    primitive->setShadeMode(source->getShadeMode());
  if (primitive->getLineDrawingMode() != source->getLineDrawingMode())
    primitive->setLineDrawingMode(source->getLineDrawingMode());
  if (primitive->getLineDrawingCustomDashPattern() != source->getLineDrawingCustomDashPattern())
    primitive->setLineDrawingCustomDashPattern(source->getLineDrawingCustomDashPattern());
  if (primitive->isAutoVertexFormatEvaluationEnabled() != source->isAutoVertexFormatEvaluationEnabled())
    primitive->setAutoVertexFormatEvaluationEnabled(source->isAutoVertexFormatEvaluationEnabled());
  primitive->setVertexBuffer(buffer);
  primitive->setPolygonBuffer(polygons);
  primitive->setIndexBuffer(indices);
  return primitive;
}

OvShapeNode* OvTriangleCutter::createShape(const OvShapeNode* source, std::vector<OvGraphics::OvPrimitive*> primitives)
{
  OvShapeNode* shape = OvShapeNode::create();
  const OvGraphics::OvShader* shader = source->getShader();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  for (OvGraphics::OvPrimitive* primitive : primitives)
    geometry->insertPrimitive(primitive, ~0u);
  // The piece gets a copy of the shader, so a change to it does not reach the source shape.
  if (shader != nullptr)
    shape->setShader(shader->clone());
  shape->setGeometry(geometry);
  // A piece draws as its shape drew: from the same sorting unit, through a copy of the same
  // modifier chain (an opacity, a billboard, a depth offset).
  shape->setCommandSortPath(source->getCommandSortPath());
  OvFoundation::OvMemoryBuffer buffer;
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.writeObjectOperator(source->getShapeModifier());
  }
  // Goes back to the start of what was written, so that the second stream reads the chain from its
  // beginning.
  buffer.pubseekpos(0, std::ios_base::in);
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.readObjectOperator(shape->editShapeModifier());
  }
  // Set after the reading, so that a reference read from the stream cannot replace it.
  shape->editShapeModifier().setReferenceNode(shape);
  return shape;
}

void OvTriangleCutter::applyTo(const OvNodeInterface* node)
{
  if (mRootOfInsides == nullptr || mRootOfOutsides == nullptr || node == nullptr)
    return;
  // A light goes to both sides, since the pieces on either side may be lit by it.
  if (dynamic_cast<const OvLightNode*>(node) != nullptr) {
    mOutsideNodes.push_back(node);
    mInsideNodes.push_back(node);
    return;
  }
  const OvShapeNode* shape = OvShapeNode::cast(node);
  if (shape == nullptr)
    return;
  OvFoundation::OvBox<double> bound;
  bound = shape->getBound();
  OvFoundation::OvVolumeIntersectionState state;
  {
    // The frame ends with this block. split makes its own for each triangle, and a frame still
    // open here would scale the polygon twice.
    const OvUnitFrame unitFrame(*this);
    state = boundIsInsidePolygon(bound);
  }
  if (state == OvFoundation::eOutside) {
    mOutsideNodes.push_back(node);
    return;
  }
  if (state == OvFoundation::eInside) {
    mInsideNodes.push_back(node);
    return;
  }
  const OvMat4<double> worldFrame = shape->getWorldFrame();
  const OvGraphics::OvGeometry* geometry = shape->getGeometry();
  std::vector<OvGraphics::OvPrimitive*> insidePrimitives, outsidePrimitives;
  // A shape without geometry skips the loop and leaves no output on either side.
  for (unsigned p = 0; geometry != nullptr && p < geometry->getNbPrimitives(); ++p) {
    const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(p);
    if (primitive == nullptr)
      continue;
    // The pieces are made of whole vertex records: a primitive of several vertex buffers is
    // cut from a copy whose buffers are merged into one, so that no attribute is left behind.
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> merged;
    if (primitive->getNbVertexBuffers() > 1) {
      merged = OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive>(
          OvGraphics::OvPrimitive::cast(primitive->clone()));
      if (merged != nullptr && OvGraphics::mergeVertexBufferOfPrimitive(*merged, nullptr) &&
          merged->getNbVertexBuffers() == 1)
        primitive = merged.get();
    }
    if (cutFormatOf(*primitive, mPositionOffset) == nullptr) {
      // Not readable as triangles in space: kept whole on the outside.
      outsidePrimitives.push_back(const_cast<OvGraphics::OvPrimitive*>(primitive));
      continue;
    }
    const OvGraphics::OvPolygonBuffer* polygons = primitive->getPolygonBuffer();
    const uint32_t nbTriangles = polygons != nullptr ? polygons->getNbTriangles() : 0;
    const uint32_t nbVertices = primitive->getVertexBuffer(0)->getNbVertices();
    std::vector<OvTriangle> outside, inside, outsideOfTriangle, insideOfTriangle;
    outside.reserve(nbTriangles);
    inside.reserve(nbTriangles);
    for (OvGraphics::OvPrimitive::OvTriangleIterator it(*primitive); it.isValid(); it.next()) {
      unsigned int indices[3];
      it.getCurrent(indices[0], indices[1], indices[2]);
      // createTriangle reads the buffer by these indices without a check, so a triangle that
      // points beyond it is skipped here.
      if (indices[0] >= nbVertices || indices[1] >= nbVertices || indices[2] >= nbVertices)
        continue;
      outsideOfTriangle.clear();
      insideOfTriangle.clear();
      split(indices, primitive, worldFrame, outsideOfTriangle, insideOfTriangle);
      outside.insert(outside.end(), outsideOfTriangle.begin(), outsideOfTriangle.end());
      inside.insert(inside.end(), insideOfTriangle.begin(), insideOfTriangle.end());
    }
    // Waits for the last triangle of the primitive, because a point made by one triangle may lie
    // on a side of another.
    closeSeams(primitive->getVertexBuffer(0)->getVertexFormat(), outside, inside);
    if (!inside.empty())
      if (OvGraphics::OvPrimitive* made = createPrimitive(primitive, inside))
        insidePrimitives.push_back(made);
    if (!outside.empty())
      if (OvGraphics::OvPrimitive* made = createPrimitive(primitive, outside))
        outsidePrimitives.push_back(made);
  }
  // The source node is the key, so that buildSceneGraph can find the parents below which the new
  // shape belongs.
  if (!insidePrimitives.empty())
    mInsideShapes[node] = createShape(shape, insidePrimitives);
  if (!outsidePrimitives.empty())
    mOutsideShapes[node] = createShape(shape, outsidePrimitives);
  // Released only now, since the triangle lists of each primitive point into these blocks until
  // createPrimitive has copied them.
  mVertexData.clear();
}

OvNodeInterface* OvTriangleCutter::buildSceneGraph(const std::map<const OvNodeInterface*, OvNodeInterface*>& shapes,
                                                   const std::vector<const OvNodeInterface*>& nodes)
{
  if (mRoot == nullptr)
    return nullptr;
  // A recorded root is its own output: nothing above it is copied.
  const auto rootPiece = shapes.find(mRoot);
  // Happens when the action was applied directly to a shape that was cut.
  if (rootPiece != shapes.end())
    return rootPiece->second;
  if (std::find(nodes.begin(), nodes.end(), mRoot) != nodes.end())
    return mRoot->clone(true);
  std::map<const OvNodeInterface*, OvNodeInterface*> copies;
  OvNodeInterface* rootCopy = mRoot->clone(false);
  if (rootCopy == nullptr)
    return nullptr;
  // Entering the root here makes each climb end at this copy.
  copies[mRoot] = rootCopy;
  auto place = [&](const OvNodeInterface* source, OvNodeInterface* child) {
    const OvNodeInterface* current = source;
    while (true) {
      const OvNodeInterface* parent = current->getParent();
      if (parent == nullptr) {
        // Not below the root (the walk never gives such a node): nobody takes the copy.
        child->destroy(true);
        return;
      }
      const auto found = copies.find(parent);
      const bool hadCopy = found != copies.end();
      // Makes the copy of a parent when the first of its children needs it. Of two shapes under
      // one group, the first creates the group copy and hangs it below the root copy; the second
      // finds it and stops after one insertion.
      OvNodeInterface* parentCopy = hadCopy ? found->second : parent->clone(false);
      if (!hadCopy)
        copies[parent] = parentCopy;
      parentCopy->insertChild(child, ~0u);
      child = parentCopy;
      current = parent;
      // A copy that existed before is attached further up already, so climbing on would insert it
      // again.
      if (current == mRoot || hadCopy)
        return;
    }
  };
  // The map is ordered by address, and cut shapes are placed before whole nodes, so siblings need
  // not keep their source order.
  for (const auto& entry : shapes)
    place(entry.first, entry.second);
  for (const OvNodeInterface* node : nodes)
    if (OvNodeInterface* copy = node->clone(true))
      place(node, copy);
  return rootCopy;
}

void OvTriangleCutter::endActionVirtual(OvNodeInterface* root)
{
  mRoot = root;
  // From here on the destructor leaves the new shapes alone, since they may have parents that hold
  // them.
  mHung = true;
  if (mRootOfInsides != nullptr)
    if (OvNodeInterface* graph = buildSceneGraph(mInsideShapes, mInsideNodes))
      mRootOfInsides->insertChild(graph, ~0u);
  if (mRootOfOutsides != nullptr)
    if (OvNodeInterface* graph = buildSceneGraph(mOutsideShapes, mOutsideNodes))
      mRootOfOutsides->insertChild(graph, ~0u);
}

bool OvScene::cutNodes(OvNodeInterface* node, const OvFoundation::OvPolygon3<double>& polygon,
                       const OvFoundation::OvAxis& axis, OvNodeInterface* rootOfInsides,
                       OvNodeInterface* rootOfOutsides, bool precise)
{
  if (polygon.isEmpty() || node == nullptr || rootOfInsides == nullptr || rootOfOutsides == nullptr)
    return false;
  // The polygon and the roots are set before the action runs, because applyTo needs them at the
  // first node. Stack lifetime ends the cutter after its results have been hung.
  OvTriangleCutter cutter;
  cutter.setCutPolygon(polygon, axis);
  cutter.setCuttingPrecise(precise);
  cutter.setRootOfInsides(rootOfInsides);
  cutter.setRootOfOutsides(rootOfOutsides);
  OvOptimizerAction action;
  action.apply(cutter, node);
  // True only if both roots have children. A node that lies wholly on one side gives false,
  // provided the other root was empty, even though its copy has been hung; children that a root
  // had before the call count as well.
  return cutter.hasOutput() && rootOfOutsides->getNbChildren() > 0 && rootOfInsides->getNbChildren() > 0;
}
