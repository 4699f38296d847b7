#include "MeshPackage/OvMeshExtrusion.h"

#include "MeshPackage/OvTriangulator.h"
#include "MeshPackage/Src/OvMeshParts.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvMathUtils.h"

#include <cmath>
#include <deque>
#include <limits>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

using namespace MeshDetail;

// A vector square to n lying in the plane through a with normal n (zero for a zero n).
template <class T> OvVec3<T> perpendicularAt(const OvVec3<T>& n, const OvVec3<T>& a)
{
  const T d = n.dot(a);
  const bool x = n.x != T(0), y = n.y != T(0), z = n.z != T(0);
  OvVec3<T> q;
  if (!x && !y && !z)
    q = OvVec3<T>(0, 0, 0);
  else if (!x && !y)
    q = OvVec3<T>(1, 0, 0);
  else if (!x && !z)
    q = OvVec3<T>(0, 0, 1);
  else if (!y && !z)
    q = OvVec3<T>(0, 0, 1);
  else if (!x)
    q = OvVec3<T>(0, 1, (d - n.y) / n.z);
  else if (!y)
    q = OvVec3<T>(1, 0, (d - n.x) / n.z);
  else if (!z)
    q = OvVec3<T>(1, (d - n.x) / n.y, 0);
  else
    q = OvVec3<T>(1, 1, (d - n.x - n.y) / n.z);
  return q - a;
}

// The point chosen for an n along an axis lies in that plane only when the plane passes through
// the origin; what it gives otherwise loses its part along n, and when nothing is left the vector
// chosen for the plane through the origin serves: the result is always square to n.
template <class T> OvVec3<T> perpendicular(const OvVec3<T>& n, const OvVec3<T>& a)
{
  OvVec3<T> r = perpendicularAt(n, a);
  const T length = n.dot(n);
  if (length == T(0))
    return r;
  r = r - n * (n.dot(r) / length);
  return r.isNull() ? perpendicularAt(n, OvVec3<T>()) : r;
}

// The frame, scale and rotation with which cross-section points are placed around a spine point.
template <class T> struct RingFrame
{
  OvVec3<T> origin, x, y, z;
  OvVec2<T> scale;
  OvMat4<T> rotation;

  OvVec3<T> place(const OvVec2<T>& uv) const
  {
    OvVec3<T> w;
    rotation.transformVector(OvVec3<T>(uv.x, T(0), uv.y), w);
    return origin + x * (scale.x * w.x) + y * w.y + z * (scale.y * w.z);
  }
};

// A vector of unit length along v, or fallback for a null v.
template <class T> OvVec3<T> normalizedOr(OvVec3<T> v, const OvVec3<T>& fallback)
{
  if (v.isNull())
    return fallback;
  v.normalize();
  return v;
}

// The axes of the ring at spine point i, walked in order over the points that are not
// repeats: y along the spine and z across its bend, kept from one ring to the next (z turned
// to agree with the previous ring's), so that a straight run keeps the last bend's z. A
// closed spine (first point equal to the last) joins its ends' axes. Returns y.
template <class T> class SpineAxes
{
public:
  explicit SpineAxes(const std::vector<OvVec3<T>>& spine)
    : mSpine(spine)
    , mClosed(spine.front() == spine.back())
  {
  }

  // previous: the spine point of the last ring (a point off the spine before the first).
  OvVec3<T> next(std::size_t i, const OvVec3<T>& previous)
  {
    OvVec3<T> y;
    if (i == 0)
      y = atFirst();
    else if (i == mSpine.size() - 1)
      y = atLast();
    else
      y = inside(i, previous);
    if (mZ.dot(mPreviousZ) < T(0))
      mZ = -mZ;
    return y;
  }
  const OvVec3<T>& getZ() const { return mZ; }

private:
  OvVec3<T> atFirst()
  {
    const std::vector<OvVec3<T>>& s = mSpine;
    const std::size_t n = s.size();
    OvVec3<T> y;
    if (mClosed) {
      y = s[1] - s[n - 2];
      mZ = (s[1] - s[0]).cross(s[n - 2] - s[0]);
    } else {
      y = s[1] - s[0];
      mZ = OvVec3<T>();
      for (std::size_t k = 1; k + 1 < n && mZ.isNull(); ++k)
        mZ = (s[k + 1] - s[k]).cross(s[k - 1] - s[k]);
    }
    if (mZ.isNull())
      mZ = perpendicular(y, s[0]);
    y = normalizedOr(y, OvVec3<T>(0, 1, 0));
    mZ = normalizedOr(mZ, OvVec3<T>(0, 0, 1));
    mPreviousZ = mZ;
    return y;
  }
  OvVec3<T> atLast()
  {
    const std::vector<OvVec3<T>>& s = mSpine;
    const std::size_t n = s.size();
    OvVec3<T> y;
    mPreviousZ = mZ;
    if (mClosed) {
      y = s[1] - s[n - 2];
      mZ = (s[1] - s[n - 1]).cross(s[n - 2] - s[n - 1]);
    } else {
      y = s[n - 1] - s[n - 2];
      mZ = mPreviousZ;
    }
    if (mZ.isNull())
      mZ = mPreviousZ;
    y = normalizedOr(y, OvVec3<T>(0, 1, 0));
    if (!mZ.isNull())
      mZ.normalize();
    return y;
  }
  OvVec3<T> inside(std::size_t i, const OvVec3<T>& previous)
  {
    const std::vector<OvVec3<T>>& s = mSpine;
    const OvVec3<T> y = (s[i + 1] - previous).normalized();
    mPreviousZ = mZ;
    mZ = (s[i + 1] - s[i]).cross(previous - s[i]);
    if (mZ.isNull())
      mZ = mPreviousZ;
    else
      mZ.normalize();
    return y;
  }

  const std::vector<OvVec3<T>>& mSpine;
  const bool mClosed;
  OvVec3<T> mZ, mPreviousZ;
};

// The extrusion's geometry as it is built: points, the indices of its polygons, and the
// polygon sets that group them.
template <class T> struct ExtrusionParts
{
  std::vector<OvVec3<T>> points;
  std::vector<uint32_t> indices;
  std::vector<typename OvMesh_<T>::OvPolygonSet> polygons;
};

// The cross-section placed around a ring, joined by quads to the ring before it when joined.
template <class T>
void addRing(ExtrusionParts<T>& parts, const RingFrame<T>& frame, const std::vector<OvVec2<T>>& section, bool joined)
{
  const std::size_t m = section.size();
  for (const OvVec2<T>& uv : section)
    parts.points.push_back(frame.place(uv));
  if (!joined)
    return;
  const uint32_t b = static_cast<uint32_t>(parts.points.size() - 2 * m);
  for (uint32_t k = 0; k + 1 < m; ++k)
    parts.indices.insert(parts.indices.end(), {b + k, b + k + 1, b + uint32_t(m) + k + 1, b + uint32_t(m) + k});
  parts.polygons.push_back(typename OvMesh_<T>::OvPolygonSet(OvMesh_<T>::eQuads, static_cast<uint32_t>(m - 1)));
}

// The cross-section, triangulated, closing the first ring and (or) the last as caps asks.
// False, adding nothing, when the cross-section cannot be triangulated.
template <class T>
bool addCaps(ExtrusionParts<T>& parts, const std::vector<OvVec2<T>>& section, const RingFrame<T>& first,
             const RingFrame<T>& last, OvMeshCaps caps)
{
  OvGLUTriangulator<T, OvVec2<T>, OvPermutation01> triangulator;
  triangulator.setVertices(section);
  if (!triangulator.triangulate())
    return false;
  std::vector<unsigned int> capIndices;
  triangulator.getTriangleIndices(capIndices);
  const std::vector<OvVec2<T>>& vertices = triangulator.getVertices();
  // The side quads run along the section's order on the first ring and against it on the last:
  // the end cap turns like the section and the begin cap the other way, so that both meet the
  // sides edge against edge and face the way the sides do.
  T turn = T(0);
  for (std::size_t k = 0; k < section.size(); ++k) {
    const OvVec2<T>& a = section[k];
    const OvVec2<T>& b = section[(k + 1) % section.size()];
    turn += a.x * b.y - b.x * a.y;
  }
  auto turning = [&vertices](unsigned int a, unsigned int b, unsigned int c) {
    const OvVec2<T>& p = vertices[a];
    const OvVec2<T>& q = vertices[b];
    const OvVec2<T>& r = vertices[c];
    return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
  };
  uint32_t shift = static_cast<uint32_t>(parts.points.size());
  for (const RingFrame<T>* frame : {&first, &last}) {
    if (!(caps & (frame == &first ? eBeginCap : eEndCap)))
      continue;
    for (const OvVec2<T>& uv : vertices)
      parts.points.push_back(frame->place(uv));
    const T wanted = frame == &first ? -turn : turn;
    for (std::size_t i = 0; i + 2 < capIndices.size(); i += 3) {
      unsigned int a = capIndices[i], b = capIndices[i + 1], c = capIndices[i + 2];
      if (turning(a, b, c) * wanted < T(0))
        std::swap(b, c);
      parts.indices.insert(parts.indices.end(), {shift + a, shift + b, shift + c});
    }
    parts.polygons.push_back(
        typename OvMesh_<T>::OvPolygonSet(OvMesh_<T>::eTriangles, static_cast<uint32_t>(capIndices.size() / 3)));
    shift += static_cast<uint32_t>(vertices.size());
  }
  return true;
}

template <class T> void setExtrusion(OvMesh_<T>& mesh, const ExtrusionParts<T>& parts, float creaseAngle)
{
  mesh.setPolygons(parts.polygons);
  mesh.setPointsIndices(parts.indices);
  mesh.setCreaseAngle(creaseAngle);
  mesh.tryToMerge(false);
  mesh.setPoints(parts.points);
  mesh.containsPoints(true);
  mesh.computeBuffers();
}

template <class T>
bool spineExtrusion(OvMesh_<T>& mesh, const std::vector<OvVec3<T>>& s, const std::vector<OvVec2<T>>& section,
                    const std::vector<OvVec2<T>>& scales, const std::vector<OvQuat<T>>& orientations, float creaseAngle,
                    OvMeshCaps caps)
{
  const std::size_t n = s.size(), m = section.size();
  if (n < 2 || m < 2)
    return false;
  OvVec2<T> scale(1, 1);
  OvQuat<T> orientation;
  OvVec3<T> previous = s[0] + OvVec3<T>(1, 3, 8);
  SpineAxes<T> axes(s);
  ExtrusionParts<T> parts;
  RingFrame<T> first, last;
  bool haveRing = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < scales.size())
      scale = scales[i];
    if (i < orientations.size())
      orientation = orientations[i];
    const OvVec3<T>& p = s[i];
    if (p == previous)
      continue;
    const OvVec3<T> y = axes.next(i, previous);
    RingFrame<T> frame;
    frame.origin = p;
    frame.x = y.cross(axes.getZ());
    frame.y = y;
    frame.z = axes.getZ();
    frame.scale = scale;
    frame.rotation.setRotation(orientation);
    addRing(parts, frame, section, haveRing);
    if (!haveRing) {
      first = frame;
      haveRing = true;
    }
    last = frame;
    previous = p;
  }
  // Built apart and handed over only on success: a refused cap leaves the mesh as it was.
  if ((caps & (eBeginCap | eEndCap)) && !addCaps(parts, section, first, last, caps))
    return false;
  setExtrusion(mesh, parts, creaseAngle);
  return true;
}

// The cosine of the mitre angle, in double and rounded to float for the float forms.
inline float mitreCosine(float angle)
{
  return float(std::cos(double(angle)));
}
inline double mitreCosine(double angle)
{
  return std::cos(angle);
}

template <class T>
bool pathExtrusion(OvMesh_<T>& mesh, const std::vector<OvVec3<T>>& path, const std::vector<OvVec2<T>>& section,
                   float offset, const OvVec3<T>& up)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  const std::size_t n = path.size(), m = section.size();
  if (n < 2 || m < 2)
    return false;
  OvMeshParts<T> parts;
  // The tangent of a path point; an interior point also sets the mitre scale.
  auto tangent = [&](std::size_t i, T& scale) {
    if (i == 0)
      return (path[1] - path[0]).normalized();
    const OvVec3<T> a = (path[i] - path[i - 1]).normalized();
    const OvVec3<T> b = (path[i + 1] - path[i]).normalized();
    // Beside a repeated point one side has no direction: no corner to mitre, the section stays
    // square to the other side (mitring against nothing would scale it by 1 / cos(pi / 2)).
    if (a.isNull() || b.isNull())
      scale = 1;
    else
      scale = std::fabs(T(1) / mitreCosine((a - b).getAngle(-(a.cross(up)))));
    return (a + b).normalized();
  };
  T scaleStart = 1, scaleEnd = 1;
  uint32_t counter = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const OvVec3<T> ts = tangent(i, scaleStart);
    OvVec3<T> te;
    if (i + 1 == n - 1) {
      // The path ends square to its last segment, as it starts square to its first.
      te = (path[n - 1] - path[n - 2]).normalized();
      scaleEnd = 1;
    } else {
      te = tangent(i + 1, scaleEnd);
    }
    const OvVec3<T> sideStart = ts.cross(up) * scaleStart, sideEnd = te.cross(up) * scaleEnd;
    parts.polygons.push_back(
        Set(OvMesh_<T>::eTriangleStrip, static_cast<uint32_t>(2 * m - 2), static_cast<uint32_t>(2 * m * i)));
    for (const OvVec2<T>& xy : section) {
      const T x = xy.x - T(offset);
      parts.points.push_back(path[i] + sideStart * x + up * xy.y);
      parts.points.push_back(path[i + 1] + sideEnd * x + up * xy.y);
      parts.pointsIndices.push_back(counter++);
      parts.pointsIndices.push_back(counter++);
    }
  }
  parts.finish(mesh, false, false);
  return true;
}

inline bool almostEqual(float a, float b)
{
  return isFloatAlmostEqual(a, b, 4);
}
inline bool almostEqual(double a, double b)
{
  return isDoubleAlmostEqual(a, b, 4);
}
inline float halfPi(float)
{
  return 1.5707964f;
}
inline double halfPi(double)
{
  return 1.5707963267948966;
}
// 1 / cos(x): the cosine in double, the division in the form's type.
inline float inverseCosine(float x)
{
  return 1.0f / float(std::cos(double(x)));
}
inline double inverseCosine(double x)
{
  return 1.0 / std::cos(x);
}

template <class T> struct FlatPath
{
  const std::vector<OvVec3<T>>& p;
  const OvVec3<T>& up;
  T offset;

  OvVec3<T> tangent(std::size_t i) const
  {
    const std::size_t n = p.size();
    if (i == 0)
      return (p[1] - p[0]).normalized();
    if (i == n - 1)
      return (p[n - 1] - p[n - 2]).normalized();
    return (p[i + 1] - p[i - 1]).normalized();
  }

  // The mitred side vector of a path point, its scale included.
  OvVec3<T> side(std::size_t i) const
  {
    const std::size_t n = p.size();
    if (i == 0 || i == n - 1)
      return tangent(i).cross(up).normalized();
    const OvVec3<T> a = (p[i] - p[i - 1]).normalized(), b = (p[i + 1] - p[i]).normalized();
    const OvVec3<T> sa = a.cross(up).normalized(), sb = b.cross(up).normalized();
    const OvVec3<T> s = ((sa + sb) * T(0.5)).normalized();
    const T h = halfPi(T());
    const T x = s.getAngle(sa.cross(up)) - h;
    const T scale = (almostEqual(x, h) || almostEqual(x, -h)) ? T(1) : inverseCosine(x);
    return s * scale;
  }

  OvVec3<T> place(std::size_t i, const OvVec3<T>& side, const OvVec2<T>& xy) const
  {
    return p[i] + side * (xy.x - offset) + up * xy.y;
  }
};

template <class T> std::vector<OvVec3<T>> withoutRepeats(const std::vector<OvVec3<T>>& path)
{
  std::vector<OvVec3<T>> kept;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (i + 1 == path.size() || !(path[i] == path[i + 1]))
      kept.push_back(path[i]);
  return kept;
}

template <class T> T pathLength(const std::vector<OvVec3<T>>& path, std::size_t end)
{
  T length = 0;
  for (std::size_t i = 1; i <= end && i < path.size(); ++i)
    length += (path[i] - path[i - 1]).getLength();
  return length;
}

template <class T>
void flatSurface(OvMesh_<T>& mesh, const FlatPath<T>& f, const std::vector<OvVec3<T>>& givenPath,
                 const std::vector<OvVec2<T>>& section, bool pathDirectionNormals, bool swap)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  const std::size_t n = f.p.size(), m = section.size();
  const T epsilon = std::numeric_limits<T>::epsilon();
  T sectionLength = 0;
  for (std::size_t k = 0; k + 1 < m; ++k)
    sectionLength += (section[k + 1] - section[k]).getLength();
  const T totalLength = pathLength(givenPath, givenPath.size());
  OvMeshParts<T> parts;
  auto texture = [swap](float u, float v) { return swap ? OvVec2<float>(v, u) : OvVec2<float>(u, v); };
  uint32_t c = 0, normalCounter = 0;
  T before = 0;
  for (std::size_t k = 0; k + 1 < m; ++k) {
    const OvVec2<T>& a = section[k];
    const OvVec2<T>& b = section[k + 1];
    // A section whose points all coincide has no length to spread u over: u stays 0.
    const T u0 = sectionLength == T(0) ? T(0) : before / sectionLength;
    before += (b - a).getLength();
    const T u1 = sectionLength == T(0) ? T(0) : before / sectionLength;
    OvVec3<T> fallback = f.up;
    OvVec3<T> previousA;
    parts.polygons.push_back(
        Set(OvMesh_<T>::eTriangleStrip, static_cast<uint32_t>(2 * n - 2), static_cast<uint32_t>(2 * k * n)));
    for (std::size_t i = 0; i < n; ++i) {
      const OvVec3<T> side = f.side(i);
      const OvVec3<T> va = f.place(i, side, a), vb = f.place(i, side, b);
      const OvVec3<T> e = (vb - va).normalized();
      const OvVec3<T> d = i > 0 ? (va - previousA).normalized() : OvVec3<T>();
      const T v = pathLength(f.p, i) / totalLength;
      uint32_t indexA;
      if (k == 0) {
        indexA = c++;
        parts.points.push_back(va);
        parts.textureCoordinates.push_back(texture(float(u0), float(v)));
      } else if (k == 1) {
        indexA = static_cast<uint32_t>(2 * i + 1);
      } else {
        indexA = static_cast<uint32_t>(c - n);
      }
      // The strip's triangles turn counter-clockwise about e x t (A to B, then along the path):
      // the normal is taken that way round, the side the faces show.
      OvVec3<T> normal = (i > 0 && pathDirectionNormals) ? e.cross(d) : e.cross(f.tangent(i));
      if (normal.getLength() > epsilon) {
        normal.normalize();
        fallback = normal;
      } else {
        normal = fallback;
      }
      parts.normals.push_back(OvVec3<float>(float(normal.x), float(normal.y), float(normal.z)));
      if (i == 0 || (va - previousA).getLength() > epsilon)
        previousA = va;
      const uint32_t indexB = c++;
      parts.points.push_back(vb);
      parts.textureCoordinates.push_back(texture(float(u1), float(v)));
      parts.pointsIndices.insert(parts.pointsIndices.end(), {indexA, indexB});
      parts.normalsIndices.insert(parts.normalsIndices.end(), {normalCounter, normalCounter});
      ++normalCounter;
    }
  }
  parts.textureCoordinatesIndices = parts.pointsIndices;
  parts.finish(mesh, true, true);
}

template <class T> void flatOutline(OvMesh_<T>& mesh, const FlatPath<T>& f, const std::vector<OvVec2<T>>& section)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  const std::size_t n = f.p.size(), m = section.size();
  std::vector<OvVec3<T>> firstLine;
  std::deque<OvVec3<T>> lastLine, startList;
  std::vector<OvVec3<T>> endList;
  std::vector<Set> strips;
  auto append = [&mesh](const std::vector<OvVec3<T>>& points) {
    const uint32_t p = static_cast<uint32_t>(mesh.getPoints().size());
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < points.size(); ++i)
      indices.push_back(p + i);
    mesh.addPoints(points);
    mesh.addPointsIndices(indices);
    return p;
  };
  for (std::size_t k = 0; k + 1 < m; ++k) {
    std::vector<OvVec3<T>> line;
    for (std::size_t i = 0; i < n; ++i) {
      const OvVec3<T> side = f.side(i);
      const OvVec3<T> va = f.place(i, side, section[k]);
      if (k == 0) {
        firstLine.push_back(va);
      } else {
        line.push_back(va);
        if (i == 0)
          startList.push_front(va);
        if (i == n - 1)
          endList.push_back(va);
      }
      if (k == m - 2)
        lastLine.push_front(f.place(i, side, section[k + 1]));
    }
    if (k >= 1) {
      const uint32_t p = append(line);
      strips.push_back(Set(OvMesh_<T>::eLineStrip, static_cast<uint32_t>(n - 1), p));
    }
  }
  std::vector<OvVec3<T>> loop(firstLine);
  loop.insert(loop.end(), endList.begin(), endList.end());
  loop.insert(loop.end(), lastLine.begin(), lastLine.end());
  loop.insert(loop.end(), startList.begin(), startList.end());
  const uint32_t p = append(loop);
  strips.push_back(Set(OvMesh_<T>::eLineLoop, static_cast<uint32_t>(loop.size()), p));
  mesh.addPolygons(strips);
  mesh.containsPoints(true);
  mesh.containsNormals(false);
  mesh.containsTextureCoordinates(false);
  mesh.tryToMerge(false);
  mesh.computeBuffers();
}

template <class T>
bool flatExtrusion(OvMesh_<T>& mesh, const std::vector<OvVec3<T>>& givenPath, const std::vector<OvVec2<T>>& section,
                   float offset, const OvVec3<T>& up, bool outline, bool pathDirectionNormals, bool swap)
{
  const std::vector<OvVec3<T>> path = withoutRepeats(givenPath);
  if (path.size() < 2 || section.size() < 2)
    return false;
  const FlatPath<T> f{path, up, T(offset)};
  if (outline)
    flatOutline(mesh, f, section);
  else
    flatSurface(mesh, f, givenPath, section, pathDirectionNormals, swap);
  return true;
}

template <class T>
bool subdividedFlatExtrusion(const char* name, OvMesh_<T>& mesh, const std::vector<OvVec3<T>>& path, unsigned int d,
                             const std::vector<OvVec2<T>>& section, float offset, const OvVec3<T>& up)
{
  if (path.size() < 2 || section.size() < 2)
    return false;
  // The surface holds a point per section point at every point of the subdivided path.
  const double points = double(path.size() - 1) * (double(d) + 1) + 1;
  if (!canIndex(name, points * double(section.size()), 2 * points * double(section.size() - 1)))
    return false;
  // d + 1 taken in unsigned arithmetic would wrap round to 0 for the largest count.
  const float f = 1.0f / float(double(d) + 1);
  std::vector<OvVec3<T>> subdivided;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    subdivided.push_back(path[i]);
    float w0 = 1.0f - f, w1 = f;
    for (unsigned int k = 0; k < d; ++k, w0 -= f, w1 += f)
      subdivided.push_back(path[i] * T(w0) + path[i + 1] * T(w1));
  }
  subdivided.push_back(path.back());
  return flatExtrusion(mesh, subdivided, section, offset, up, false, true, false);
}

} // namespace

bool createExtrusion(OvMesh_<float>& mesh, const std::vector<OvVec3<float>>& spine,
                     const std::vector<OvVec2<float>>& crossSection, const std::vector<OvVec2<float>>& scales,
                     const std::vector<OvQuat<float>>& orientations, float creaseAngle, OvMeshCaps caps)
{
  return spineExtrusion(mesh, spine, crossSection, scales, orientations, creaseAngle, caps);
}

bool createExtrusiond(OvMesh_<double>& mesh, const std::vector<OvVec3<double>>& spine,
                      const std::vector<OvVec2<double>>& crossSection, const std::vector<OvVec2<double>>& scales,
                      const std::vector<OvQuat<double>>& orientations, float creaseAngle, OvMeshCaps caps)
{
  return spineExtrusion(mesh, spine, crossSection, scales, orientations, creaseAngle, caps);
}

bool createExtrusion(OvMesh_<float>& mesh, const std::vector<OvVec3<float>>& path,
                     const std::vector<OvVec2<float>>& section, float offset, const OvVec3<float>& up)
{
  return pathExtrusion(mesh, path, section, offset, up);
}

bool createExtrusiond(OvMesh_<double>& mesh, const std::vector<OvVec3<double>>& path,
                      const std::vector<OvVec2<double>>& section, float offset, const OvVec3<double>& up)
{
  return pathExtrusion(mesh, path, section, offset, up);
}

bool createExtrusionFlat(OvMesh_<float>& mesh, const std::vector<OvVec3<float>>& path,
                         const std::vector<OvVec2<float>>& section, float offset, const OvVec3<float>& up, bool outline,
                         bool pathDirectionNormals, bool swapTextureAxes)
{
  return flatExtrusion(mesh, path, section, offset, up, outline, pathDirectionNormals, swapTextureAxes);
}

bool createExtrusionFlatd(OvMesh_<double>& mesh, const std::vector<OvVec3<double>>& path,
                          const std::vector<OvVec2<double>>& section, float offset, const OvVec3<double>& up,
                          bool outline, bool pathDirectionNormals, bool swapTextureAxes)
{
  return flatExtrusion(mesh, path, section, offset, up, outline, pathDirectionNormals, swapTextureAxes);
}

bool createExtrusionFlatSubdiv(OvMesh_<float>& mesh, const std::vector<OvVec3<float>>& path, unsigned int subdivisions,
                               const std::vector<OvVec2<float>>& section, float offset, const OvVec3<float>& up)
{
  return subdividedFlatExtrusion("createExtrusionFlatSubdiv", mesh, path, subdivisions, section, offset, up);
}

bool createExtrusionFlatSubdivd(OvMesh_<double>& mesh, const std::vector<OvVec3<double>>& path,
                                unsigned int subdivisions, const std::vector<OvVec2<double>>& section, float offset,
                                const OvVec3<double>& up)
{
  return subdividedFlatExtrusion("createExtrusionFlatSubdivd", mesh, path, subdivisions, section, offset, up);
}

} // namespace OvGraphics
